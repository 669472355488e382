#include "xml/CloneElement.h"

#include <memory>
#include <sstream>
#include <string_view>
#include <unordered_set>

#include "core/Assert.h"
#include "core/ToString.h"
#include "xml/Attribute.h"
#include "xml/CdataSection.h"
#include "xml/CharData.h"
#include "xml/Comment.h"
#include "xml/Document.h"
#include "xml/Exceptions.h"
#include "xml/Parser.h"
#include "xml/ProcessingInstruction.h"
#include "xml/impl/ElementImpl.h"
#include "xml/impl/XMLText.h"

namespace XML {

namespace {

// The copy built straight from the tree, giving what writing the element on one line and parsing
// it again gives: the items the writer leaves out are left out, character data that would reach
// the parser as one run is joined, CDATA comes back split at its terminators and with CR LF line
// breaks. Whatever the writer would refuse or the parser would read differently (a name that is
// no name, a comment or instruction the writer refuses, line ends the parser rewrites, content of
// an unknown kind) makes the copier give up, and the text round trip decides instead.
class TCopier {
public:
    struct TGiveUp {};

    std::unique_ptr<TElement> Copy(const TElement& Source)
    {
        std::unique_ptr<TElement> root = NewElement(Source, 1);
        CopyInto(Source, *root, 1);
        return root;
    }

private:
    static void Require(bool Condition)
    {
        if (!Condition)
            throw TGiveUp();
    }

    std::unique_ptr<TElement> NewElement(const TElement& Source, std::int32_t Depth)
    {
        Require(Depth <= XMLImpl::MaxElementDepth && XMLImpl::IsWritableName(Source.GetNameText()));
        auto copy = std::make_unique<TElement>(Source.GetName());
        const XMLImpl::TElementImpl& source = *Source.GetImpl();
        const unsigned count = source.GetAttributeCount();
        std::unordered_set<std::string_view> names;
        for (unsigned i = 0; i < count; ++i) {
            const TAttribute& attribute = *source.GetAttribute(i);
            const std::string& name = attribute.GetNameText();
            Require(XMLImpl::IsWritableName(name));
            // The parser refuses a name given twice.
            if (count > 8) {
                Require(names.insert(name).second);
            } else {
                for (unsigned k = 0; k < i; ++k)
                    Require(source.GetAttribute(k)->GetNameText() != name);
            }
            // Every character kept is escaped, line breaks and tabs by reference: the parser's value
            // normalisation leaves them all.
            auto value = std::make_unique<TAttribute>(
                attribute.GetName(), TAttributeValue(XMLImpl::LegalCharacters(attribute.GetValue().GetNarrow())));
            copy->GetImpl()->AppendAttribute(value.get());
            value.release();
        }
        return copy;
    }

    void Flush(TElement& Target)
    {
        if (MPending.empty())
            return;
        std::unique_ptr<TCharData> item;
        if (MCdata)
            item = std::make_unique<TCdataSection>(XMLImpl::ConvertLineBreaksToCRLF(MPending));
        else
            item = std::make_unique<TCharData>(MPending);
        Target.AddContent(item.get());
        item.release();
        MPending.clear();
    }

    void CopyCdata(const std::string& Source, TElement& Target)
    {
        static constexpr std::string_view terminator = "]]>";
        const std::string text = XMLImpl::RemoveCarriageReturns(XMLImpl::LegalCharacters(Source));
        std::size_t position = 0;
        auto section = [&](std::size_t End) {
            Flush(Target);
            MCdata = true;
            MPending.assign(text, position, End - position);
            Flush(Target);
            MCdata = false;
        };
        for (std::size_t found = text.find(terminator); found != std::string::npos;
             found = text.find(terminator, position)) {
            if (found > position)
                section(found);
            // Written as character data between the sections.
            MPending += terminator;
            position = found + terminator.size();
        }
        if (position < text.size())
            section(text.size());
    }

    void CopyInto(const TElement& Source, TElement& Target, std::int32_t Depth)
    {
        const XMLImpl::TElementImpl& source = *Source.GetImpl();
        const unsigned count = source.GetContentCount();
        for (unsigned i = 0; i < count; ++i) {
            const TElementContent* content = source.GetContent(i);
            if (const auto* element = dynamic_cast<const TElement*>(content)) {
                Flush(Target);
                std::unique_ptr<TElement> child = NewElement(*element, Depth + 1);
                TElement& held = *child;
                Target.AddElement(child.release());
                CopyInto(*element, held, Depth + 1);
            } else if (const auto* cdata = dynamic_cast<const TCdataSection*>(content)) {
                CopyCdata(cdata->GetText(), Target);
            } else if (const auto* charData = dynamic_cast<const TCharData*>(content)) {
                MPending += XMLImpl::RemoveCarriageReturns(XMLImpl::LegalCharacters(charData->GetText()));
            } else if (const auto* comment = dynamic_cast<const TComment*>(content)) {
                const std::string text = XMLImpl::LegalCharacters(comment->GetText());
                Require(text.find("--") == std::string::npos && (text.empty() || text.back() != '-') &&
                        text.find('\r') == std::string::npos);
                Flush(Target);
                auto item = std::make_unique<TComment>(text);
                Target.AddContent(item.get());
                item.release();
            } else if (const auto* instruction = dynamic_cast<const TProcessingInstruction*>(content)) {
                const std::string& target = instruction->GetTarget();
                const std::string data = XMLImpl::LegalCharacters(instruction->GetData());
                const bool reserved = target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
                                      (target[2] | 0x20) == 'l';
                // The parser drops the white space that opens the data and rewrites CR.
                Require(XMLImpl::IsWritableName(target) && !reserved && data.find("?>") == std::string::npos &&
                        data.find('\r') == std::string::npos &&
                        (data.empty() || (data[0] != ' ' && data[0] != '\t' && data[0] != '\n')));
                Flush(Target);
                auto item = std::make_unique<TProcessingInstruction>(instruction->GetTarget(), TPIData(data));
                Target.AddContent(item.get());
                item.release();
            } else {
                throw TGiveUp();
            }
        }
        Flush(Target);
    }

    std::string MPending;
    bool MCdata = false;
};

TElement* CloneThroughText(const TElement* Element)
{
    std::stringstream text(std::ios::in | std::ios::out);
    Element->Write(text, std::string(), true, false);
    TParser parser;
    std::unique_ptr<TDocument> document(parser.Parse(text));
    if (!document) {
        const TErrorPosition position = parser.GetErrorPosition();
        const std::string message = "Parsing failed at line " + TypeConversion::ToString(position.Line) + " column " +
                                    TypeConversion::ToString(position.Column) + " : " + parser.GetErrorText();
        throw EDocumentError(PALVORO_EXCEPTION_INFO(message, "CloneElement"));
    }
    return document->ReleaseRootElement();
}

} // namespace

TElement* CloneElement(const TElement* Element)
{
    PALVORO_ASSERT(Element != nullptr);
    try {
        return TCopier().Copy(*Element).release();
    } catch (const TCopier::TGiveUp&) {
        return CloneThroughText(Element);
    }
}

} // namespace XML
