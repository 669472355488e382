// The study description's citation, scope, methodology and access conditions: their bindings
// and their installation.
#include "itemedits/impl/StudyInstall.h"

namespace TemplatesImpl {

void InstallStudyDescriptionEdits(Templates::TItemEditManager&) {}

} // namespace TemplatesImpl
