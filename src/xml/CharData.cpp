/*
 * Stores a run of text and writes it escaped. SetText passes through the implementation object and
 * back to the node's virtual NormalizeText, so the class of the node decides what is kept.
 */
#include "xml/CharData.h"

#include "core/StringUtils.h"
#include "xml/impl/XMLText.h"

namespace XMLImpl {

class TCharDataImpl {
public:
    explicit TCharDataImpl(XML::TCharData* CharData) : MCharData(CharData) {}

    // Through the back link, so that a CDATA section keeps its text exactly.
    void SetText(const std::string& Text) { MText = MCharData->NormalizeText(Text); }
    const std::string& GetText() const { return MText; }

private:
    XML::TCharData* MCharData;
    std::string MText;
};

} // namespace XMLImpl

namespace XML {

TCharData::TCharData() : MImpl(std::make_unique<XMLImpl::TCharDataImpl>(this)) {}

// The virtual call made here reaches TCharData's own NormalizeText even while a derived object is
// being built. A derived class with its own rule must therefore start from the default constructor
// and call SetText itself.
TCharData::TCharData(const std::string& Text) : TCharData() { SetText(Text); }

TCharData::~TCharData() = default;

void TCharData::SetText(const std::string& Text) { MImpl->SetText(Text); }

std::string TCharData::GetText() const { return MImpl->GetText(); }

const std::string& TCharData::Text() const { return MImpl->GetText(); }

std::string TCharData::NormalizeText(const std::string& Text) const { return CollapseWhiteSpace(Text); }

void TCharData::Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool) const
{
    const std::string escaped = XMLImpl::EscapeCharData(Text());
    if (!Compact)
        Stream << Indent;
    Stream << escaped;
}

} // namespace XML
