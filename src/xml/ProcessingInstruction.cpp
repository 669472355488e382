/*
 * Keeps an instruction's target and data in a private implementation object and writes them as
 * XML. The constructor stores both texts as given; the checks sit in Write, which makes them
 * before it puts anything into the stream, so a refused instruction leaves no half-written text
 * behind.
 */
#include "xml/ProcessingInstruction.h"

#include "xml/impl/XMLText.h"

namespace XMLImpl {

class TProcessingInstructionImpl {
public:
    TProcessingInstructionImpl(const XML::TPITarget& Target, const XML::TPIData& Data) : MTarget(Target), MData(Data)
    {
    }

    const XML::TPITarget& GetTarget() const { return MTarget; }
    const XML::TPIData& GetData() const { return MData; }

private:
    XML::TPITarget MTarget;
    XML::TPIData MData;
};

namespace {

// "xml" in any case is reserved for the declaration.
bool IsReservedTarget(const std::string& Target)
{
    // Setting bit 0x20 makes an ASCII capital small: 'X' is 0x58 and becomes 0x78, 'x'. The size
    // test comes first, so the three indexes exist, and a longer target such as "xml-stylesheet"
    // is not reserved.
    return Target.size() == 3 && (Target[0] | 0x20) == 'x' && (Target[1] | 0x20) == 'm' && (Target[2] | 0x20) == 'l';
}

} // namespace

} // namespace XMLImpl

namespace XML {

TProcessingInstruction::TProcessingInstruction(const TPITarget& Target, const TPIData& Data)
    : MImpl(std::make_unique<XMLImpl::TProcessingInstructionImpl>(Target, Data))
{
}

TProcessingInstruction::~TProcessingInstruction() = default;

const TPITarget& TProcessingInstruction::GetTarget() const { return MImpl->GetTarget(); }

const TPIData& TProcessingInstruction::GetData() const { return MImpl->GetData(); }

void TProcessingInstruction::Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool) const
{
    const std::string& target = MImpl->GetTarget();
    if (!XMLImpl::IsWritableName(target) || XMLImpl::IsReservedTarget(target))
        XMLImpl::InvalidOutput("Invalid processing instruction target '" + target + "'",
                               "TProcessingInstruction::Write");
    // The test below looks at the text LegalCharacters returns, as that is what gets written; a
    // "?>" in it would end the instruction early.
    const std::string data = XMLImpl::LegalCharacters(MImpl->GetData());
    if (data.find("?>") != std::string::npos)
        XMLImpl::InvalidOutput("Processing instruction data cannot hold '?>'", "TProcessingInstruction::Write");
    if (!Compact)
        Stream << Indent;
    Stream << "<?" << target;
    // No blank without data: target "a" alone gives "<?a?>", with data "b" it gives "<?a b?>".
    if (!data.empty())
        Stream << ' ' << data;
    Stream << "?>";
}

} // namespace XML
