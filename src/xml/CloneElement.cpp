#include "xml/CloneElement.h"

#include <memory>
#include <sstream>

#include "core/Assert.h"
#include "core/ToString.h"
#include "xml/Document.h"
#include "xml/Exceptions.h"
#include "xml/Parser.h"

namespace XML {

TElement* CloneElement(const TElement* Element)
{
    PALVORO_ASSERT(Element != nullptr);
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

} // namespace XML
