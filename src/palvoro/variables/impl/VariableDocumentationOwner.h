#pragma once
// What a variable's documentation needs of its variable: the language answers, which the
// variable takes from its dataset, and the notice that the documentation must be stored again.
// The variable implementation derives from it and hands itself to its documentation.
#include "palvoro/container/impl/LanguageManager.h"

namespace PalvoroImpl {

class TVariableDocumentationOwner : public TLanguageManager {
public:
    virtual void DocumentationChanged() = 0;

protected:
    TVariableDocumentationOwner() = default;
    TVariableDocumentationOwner(const TVariableDocumentationOwner&) = default;
    TVariableDocumentationOwner& operator=(const TVariableDocumentationOwner&) = default;
    ~TVariableDocumentationOwner() = default;
};

} // namespace PalvoroImpl
