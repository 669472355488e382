#pragma once
// The three shapes of a study binding, as class definitions: a field reached from the study, from
// a dataset, or from a variable. A path is a function template over the constness of its start
// object, so that Set walks the accessors for changing and Get the read-only ones with the same
// code. Class names follow the identifier: "VarDoc_Version_Notes" is bound by
// TVarDocVersionNotesEdit.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "itemedits/StudyItemEdits.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/variables/Variable.h"

namespace TemplatesImpl {

// The model hands some parts out as references and some as pointers (never null).
template <typename T>
T& Deref(T& Part)
{
    return Part;
}
template <typename T>
T& Deref(T* Part)
{
    return *Part;
}

// The study behind the pointer, checked: for changing and read-only.
inline Palvoro::TStudy& ForChanging(const Templates::TStudyPointer& Study)
{
    return *Study.operator->();
}
inline const Palvoro::TStudy& ReadOnly(const Templates::TStudyPointer& Study)
{
    return *Study.operator->();
}

// A list getter of the model that answers a reference is handed out as a pointer to it.
template <typename TResult, typename TValue>
TResult ToResult(TValue&& Value)
{
    if constexpr (std::is_pointer_v<TResult> && !std::is_pointer_v<std::remove_reference_t<TValue>>)
        return &Value;
    else
        return std::forward<TValue>(Value);
}

} // namespace TemplatesImpl

// Path(start) gives the object that holds the field, Getter and Setter its operations.
#define PALVORO_STUDY_BINDING(Name, ID, Base, Path, Getter, Setter)                                         \
    class T##Name##Edit : public Templates::Base {                                                         \
    public:                                                                                                \
        std::string GetID() const override { return ID; }                                                  \
        void Set(Templates::TStudyPointer Study, TValueArg Value) const override                           \
        {                                                                                                  \
            Path(TemplatesImpl::ForChanging(Study)).Setter(Value);                                         \
        }                                                                                                  \
        TResult Get(Templates::TStudyPointer Study) const override                                         \
        {                                                                                                  \
            return TemplatesImpl::ToResult<TResult>(Path(TemplatesImpl::ReadOnly(Study)).Getter());                                          \
        }                                                                                                  \
    };

// Access is ReadOnly, or ForChanging for a Get that walks the accessors for changing.
#define PALVORO_DATASET_BINDING(Name, ID, Base, Path, Access, Getter, Setter)                               \
    class T##Name##Edit : public Templates::Base {                                                         \
    public:                                                                                                \
        std::string GetID() const override { return ID; }                                                  \
        void Set(Templates::TStudyPointer Study, std::int32_t DatasetID, TValueArg Value) const override   \
        {                                                                                                  \
            Path(TemplatesImpl::ForChanging(Study).GetDataset(DatasetID)).Setter(Value);                   \
        }                                                                                                  \
        TResult Get(Templates::TStudyPointer Study, std::int32_t DatasetID) const override                 \
        {                                                                                                  \
            return TemplatesImpl::ToResult<TResult>(Path(TemplatesImpl::Access(Study).GetDataset(DatasetID)).Getter());                      \
        }                                                                                                  \
    };

#define PALVORO_VAR_BINDING(Name, ID, Base, Path, Getter, Setter)                                           \
    class T##Name##Edit : public Templates::Base {                                                         \
    public:                                                                                                \
        std::string GetID() const override { return ID; }                                                  \
        void Set(Templates::TStudyPointer Study, std::int32_t VarID, TValueArg Value) const override       \
        {                                                                                                  \
            Path(TemplatesImpl::ForChanging(Study).GetVar(VarID)).Setter(Value);                           \
        }                                                                                                  \
        TResult Get(Templates::TStudyPointer Study, std::int32_t VarID) const override                     \
        {                                                                                                  \
            return TemplatesImpl::ToResult<TResult>(Path(TemplatesImpl::ReadOnly(Study).GetVar(VarID)).Getter());                            \
        }                                                                                                  \
    };

#define PALVORO_INSTALL_BINDING(Name, ...) \
    Manager.Install(Memory::TShared<Templates::TItemEdit>(new T##Name##Edit));
