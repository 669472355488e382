// The study description of the codebook and the study's other materials.
#include "metaexport/impl/DDIWriters.h"
#include "xml/Element.h"

namespace DDI {

std::string GetStudyCitationIDNo(const Palvoro::TStudy&) { return std::string(); }

void AddStdyDscr(const Palvoro::TStudy&, const TParams&, const std::string&, XML::TElement* Parent)
{
    Parent->AddElement("stdyDscr");
}

void GenerateOtherMat(const Palvoro::TStudy&, XML::TElement*) {}

} // namespace DDI
