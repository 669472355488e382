#include "templates/impl/TemplateContainers.h"

namespace TemplatesImpl {

// Each date asks the clock on its own, as a template made around midnight would.
TTemplateHead::TTemplateHead(const std::string& Name)
    : MName(Name), MCreated(Utils::TDate::Today()), MModified(Utils::TDate::Today())
{
}

} // namespace TemplatesImpl
