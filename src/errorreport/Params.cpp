/*
 * Keeps the texts of one error report behind a pointer, so that the header needs no more than the
 * name of TParamsImpl. Every object owns its own TParamsImpl, made at construction and duplicated
 * when the object is copied, and one macro line per field yields its setter and its by-value
 * getter.
 */
#include "errorreport/Params.h"

namespace Vorlix {

class TParamsImpl {
public:
    Unicode::TUnicode Trace;
    Unicode::TUnicode Message;
    Unicode::TUnicode CompanyName;
    Unicode::TUnicode ProgramName;
    Unicode::TUnicode BuildDate;
    Unicode::TUnicode Email;
    Unicode::TUnicode Language;
    Unicode::TUnicode ReportURL;
    Unicode::TUnicode OS;
    Unicode::TUnicode OSVer;
    Unicode::TUnicode OSLanguage;
    Unicode::TUnicode MemStatusBefore;
    Unicode::TUnicode MemStatusAfter;
};

// The declared copy operations suppress the implicit moves, so std::move copies as well and MImpl
// never becomes null; the accessors dereference it unchecked.
TParams::TParams() : MImpl(std::make_unique<TParamsImpl>()) {}
TParams::TParams(const TParams& Other) : MImpl(std::make_unique<TParamsImpl>(*Other.MImpl)) {}

TParams& TParams::operator=(const TParams& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

// Defined here because unique_ptr needs the complete TParamsImpl to delete it.
TParams::~TParams() = default;

#define PALVORO_PARAMS_FIELD(Field)                                                        \
    void TParams::Set##Field(const Unicode::TUnicode& Value) { MImpl->Field = Value; } \
    Unicode::TUnicode TParams::Get##Field() const { return MImpl->Field; }

PALVORO_PARAMS_FIELD(Trace)
PALVORO_PARAMS_FIELD(Message)
PALVORO_PARAMS_FIELD(CompanyName)
PALVORO_PARAMS_FIELD(ProgramName)
PALVORO_PARAMS_FIELD(BuildDate)
PALVORO_PARAMS_FIELD(Email)
PALVORO_PARAMS_FIELD(Language)
PALVORO_PARAMS_FIELD(ReportURL)
PALVORO_PARAMS_FIELD(OS)
PALVORO_PARAMS_FIELD(OSVer)
PALVORO_PARAMS_FIELD(OSLanguage)
PALVORO_PARAMS_FIELD(MemStatusBefore)
PALVORO_PARAMS_FIELD(MemStatusAfter)

#undef PALVORO_PARAMS_FIELD

} // namespace Vorlix
