// The resource-description reader on any parsed document: a description or EParseError, never
// a crash or an internal error; what it reads is written as a document it reads back the same.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "itemedits/ResDescItemEdits.h"
#include "palvoro/resources/ResourceDescription.h"
#include "palvoro/resources/ResourceDescriptionIO.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

// Turns the input into XML, the XML into a description, and the description into text twice: once
// from the first reading, and once after that text has been parsed and read again. The two texts
// must be equal or the run aborts. Only the first Read stands inside a try, so an EParseError from
// the second one leaves the function and ends the run as a failure. Last, the description goes to
// the item edits the manager lists, each called through the class chosen by its kind number.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

namespace {

std::string Written(const Palvoro::TResourceDescription& Description)
{
    std::ostringstream text;
    Palvoro::ResourceDescriptionIO::Write(Description)->Write(text, std::string(), true, false);
    return text.str();
}

template <typename TBase>
void Get(const ResDescTemplates::TItemEdit& Edit, const Palvoro::TResourceDescriptionPointer& Description)
{
    // A kind number that does not fit the edit's real class makes this cast throw std::bad_cast,
    // which nothing here catches.
    dynamic_cast<const TBase&>(Edit).Get(Description);
}

// Every binding reads its field, as the other-materials pages do.
void ReadThroughBindings(std::unique_ptr<Palvoro::TResourceDescription> Description)
{
    static const auto manager = ResDescTemplates::CreateItemEditManager();
    Palvoro::TResourceDescriptionPointer pointer;
    // After release() the unique_ptr no longer deletes the description, so the pointer is its one
    // holder while the edits read it.
    pointer.SetPointer(Description.release());
    using namespace ResDescTemplates;
    for (const std::string& id : manager->GetIDs()) {
        const auto edit = manager->Get(id);
        // An edit of a kind outside 0 to 7 is passed over unread.
        switch (edit->GetKind()) {
        case 0: Get<TSingleLineEdit>(*edit, pointer); break;
        case 1: Get<TMultiLineEdit>(*edit, pointer); break;
        case 2: Get<TSingleLineListEdit>(*edit, pointer); break;
        case 3: Get<TMultiLineListEdit>(*edit, pointer); break;
        case 4: Get<TDateEdit>(*edit, pointer); break;
        case 5: Get<TDateListEdit>(*edit, pointer); break;
        case 6: Get<TDateRangeEdit>(*edit, pointer); break;
        case 7: Get<TDatePeriodsEdit>(*edit, pointer); break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    XML::TParser parser;
    const std::unique_ptr<XML::TDocument> document(
        parser.ParseString(std::string(reinterpret_cast<const char*>(Data), Size)));
    if (!document)
        return 0;
    std::unique_ptr<Palvoro::TResourceDescription> description;
    try {
        description = Palvoro::ResourceDescriptionIO::Read(document->GetRootElement());
    } catch (const Palvoro::ResourceDescriptionIO::EParseError&) {
        return 0;
    }
    const std::string first = Written(*description);
    XML::TParser again;
    const std::unique_ptr<XML::TDocument> reparsed(again.ParseString(first));
    if (!reparsed)
        std::abort();
    if (Written(*Palvoro::ResourceDescriptionIO::Read(reparsed->GetRootElement())) != first)
        std::abort();
    ReadThroughBindings(std::move(description));
    return 0;
}
