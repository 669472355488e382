#pragma once
// A run of character data inside an element. Its white space is collapsed when it is stored.
#include <memory>
#include <string>

#include "xml/ElementContent.h"

namespace XMLImpl {
class TCharDataImpl;
}

namespace XML {

class TCharData : public TElementContent {
public:
    TCharData();
    explicit TCharData(const std::string& Text);
    ~TCharData() override;

    // Stores NormalizeText of the node's own class applied to Text.
    void SetText(const std::string& Text);
    std::string GetText() const;

    void Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const override;

    // Leading and trailing white space dropped, every run of it one blank.
    virtual std::string NormalizeText(const std::string& Text) const;

protected:
    const std::string& Text() const;

private:
    std::unique_ptr<XMLImpl::TCharDataImpl> MImpl;
};

} // namespace XML
