// The study template reader on any text: a set of templates or one of the reader's exceptions
// (EParseError, or the model's ETemplatesError for an empty name), never a crash or an internal
// error. Every set that is read is copied whole, each item cloned as its own kind.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "templates/TemplateEditItems.h"
#include "templates/TemplateIO.h"
#include "templates/Templates.h"
#include "tests/templates/TemplateText.h"
#include "translation/ItemDescKeys.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

namespace {

// Every study item identifier, each of an edit kind from 0 to 28 in turn (28 stands for a kind
// no item class has), so that the sample's identifiers reach every value reader; and "K0" to
// "K28", each of the kind of its number.
const Templates::TItemEditManager& Manager()
{
    static const auto manager = [] {
        auto m = std::make_unique<Templates::TItemEditManager>();
        int kind = 0;
        for (const char* id : Translation::Keys::ItemDesc::StudyItems)
            m->Install(Memory::TShared<Templates::TItemEdit>(new Testing::TStubItemEdit(id, kind++ % 29)));
        for (int k = 0; k <= 28; ++k)
            m->Install(Memory::TShared<Templates::TItemEdit>(new Testing::TStubItemEdit("K" + std::to_string(k), k)));
        return m;
    }();
    return *manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    std::unique_ptr<Templates::TTemplates> set;
    try {
        set = TemplateIO::ReadTemplates(std::string(reinterpret_cast<const char*>(Data), Size), Manager());
    } catch (const TemplateIO::EParseError&) {
        return 0;
    } catch (const Templates::ETemplatesError&) {
        return 0;
    }
    for (int t = 0; t < set->Count(); ++t) {
        const Templates::TTemplate copy(set->Get(t));
        if (copy.GetName() != set->Get(t).GetName() || copy.GetVarDesc().Count() != set->Get(t).GetVarDesc().Count())
            std::abort();
    }
    return 0;
}
