#pragma once
// Thesaurus lists: named vocabularies of terms keyed by their text. The keywords item of the
// study templates may hold one and deletes it with itself; nothing in this program builds or
// searches one, so the classes own and release their content and no more.
#include <map>
#include <memory>
#include <string>

#include "core/CopyProtected.h"
#include "core/Unicode.h"

namespace Thesaurus {

namespace Impl {
class TThesaurusImpl;
class TThesaurusListImpl;
class TTermImpl;
}

class TTerm {
public:
    TTerm();
    TTerm(const TTerm& Other);
    TTerm& operator=(const TTerm& Other);
    ~TTerm();

private:
    std::unique_ptr<Impl::TTermImpl> MImpl;
};

class TThesaurus {
public:
    TThesaurus();
    TThesaurus(const TThesaurus& Other);
    TThesaurus& operator=(const TThesaurus& Other);
    ~TThesaurus();

private:
    std::unique_ptr<Impl::TThesaurusImpl> MImpl;
};

class TThesaurusList : public TCopyProtected {
public:
    TThesaurusList();
    ~TThesaurusList() override;

private:
    std::unique_ptr<Impl::TThesaurusListImpl> MImpl;
};

} // namespace Thesaurus
