/*
 * Holds the data behind the public thesaurus handles. Each handle owns one implementation object
 * through MImpl: copying a term or a thesaurus builds a new object from the other's data, while
 * assignment copies into the object already there.
 */
#include "palvoro/extinfo/Thesaurus.h"

#include <vector>

namespace Thesaurus {

namespace Impl {

class TTermImpl {
public:
    Unicode::TUnicode MText;
    Unicode::TUnicode MScopeNote;
    std::vector<Unicode::TUnicode> MBroader;
    std::vector<Unicode::TUnicode> MNarrower;
    std::vector<Unicode::TUnicode> MRelated;
    std::vector<Unicode::TUnicode> MUsedFor;
    Unicode::TUnicode MUse;
    Unicode::TUnicode MHistoryNote;
};

class TThesaurusImpl {
public:
    // Terms are held by value, so copying a thesaurus makes a deep copy of each TTerm and shares
    // no term data with the source.
    std::map<Unicode::TUnicode, TTerm> MTerms;
    std::vector<Unicode::TUnicode> MTopTerms;
    std::vector<Unicode::TUnicode> MLanguages;
};

class TThesaurusListImpl : public TCopyProtected {
public:
    std::map<std::string, TThesaurus> MThesauri;
};

} // namespace Impl

TTerm::TTerm() : MImpl(std::make_unique<Impl::TTermImpl>()) {}
TTerm::TTerm(const TTerm& Other) : MImpl(std::make_unique<Impl::TTermImpl>(*Other.MImpl)) {}
TTerm& TTerm::operator=(const TTerm& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}
// Defaulted here, where TTermImpl is complete, because deleting through the owning pointer needs
// the full type.
TTerm::~TTerm() = default;

TThesaurus::TThesaurus() : MImpl(std::make_unique<Impl::TThesaurusImpl>()) {}
TThesaurus::TThesaurus(const TThesaurus& Other) : MImpl(std::make_unique<Impl::TThesaurusImpl>(*Other.MImpl)) {}
TThesaurus& TThesaurus::operator=(const TThesaurus& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}
TThesaurus::~TThesaurus() = default;

TThesaurusList::TThesaurusList() : MImpl(std::make_unique<Impl::TThesaurusListImpl>()) {}
TThesaurusList::~TThesaurusList() = default;

} // namespace Thesaurus
