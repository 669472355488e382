/*
 * Turns one table row into a complete item-edit class and into the statement that registers it. A
 * binding file keeps its rows in a list macro that takes the row shapes as parameters, and expands
 * that list twice: at namespace scope to define the classes, then inside an install function to
 * create one object of each. The classes have to come first, since the install statements name
 * them. The generated classes add no data members; each call receives the description it works on.
 */
#pragma once
// The two shapes of a resource-description binding, as class definitions: a field of a part
// (the part is copied, changed and given back whole, so its other fields keep their values), or
// a field of the description itself. Class names follow the identifier: "Disposal_TimePeriod"
// is bound by TDisposalTimePeriodEdit.
#include "itemedits/ResDescItemEdits.h"

// In Set, auto drops any reference, so part is a separate object and nothing reaches the
// description until the closing Set of the part. Leaving that line out would lose the change. Get
// goes through a const reference, so only read-only accessors are called, and converts the answer
// to the base's TValue.
#define PALVORO_PART_BINDING(Name, ID, Base, Part, Field)                                                  \
    class T##Name##Edit : public ResDescTemplates::Base {                                                  \
    public:                                                                                                \
        std::string GetID() const override { return ID; }                                                  \
        void Set(Palvoro::TResourceDescriptionPointer ResDesc, const TValue& Value) const override         \
        {                                                                                                  \
            auto part = ResDesc->Get##Part();                                                              \
            part.Set##Field(Value);                                                                        \
            ResDesc->Set##Part(part);                                                                      \
        }                                                                                                  \
        TValue Get(Palvoro::TResourceDescriptionPointer ResDesc) const override                            \
        {                                                                                                  \
            const Palvoro::TResourceDescription& description = *ResDesc;                                   \
            return TValue(description.Get##Part().Get##Field());                                           \
        }                                                                                                  \
    };

// The field is set directly, with no copy and no giving back; otherwise the same contract as the
// part shape.
#define PALVORO_TOP_BINDING(Name, ID, Base, Field)                                                         \
    class T##Name##Edit : public ResDescTemplates::Base {                                                  \
    public:                                                                                                \
        std::string GetID() const override { return ID; }                                                  \
        void Set(Palvoro::TResourceDescriptionPointer ResDesc, const TValue& Value) const override         \
        {                                                                                                  \
            ResDesc->Set##Field(Value);                                                                    \
        }                                                                                                  \
        TValue Get(Palvoro::TResourceDescriptionPointer ResDesc) const override                            \
        {                                                                                                  \
            const Palvoro::TResourceDescription& description = *ResDesc;                                   \
            return TValue(description.Get##Field());                                                       \
        }                                                                                                  \
    };

// Only Name is used; the other parameters are there to match the five columns of a row. The
// semicolon belongs to the macro because rows follow each other without separators.
#define PALVORO_INSTALL_PART_BINDING(Name, ID, Base, Part, Field) \
    Manager.Install(ResDescTemplates::TSharedItemEdit(new T##Name##Edit));
// As above, for the four columns of a TOP row.
#define PALVORO_INSTALL_TOP_BINDING(Name, ID, Base, Field) \
    Manager.Install(ResDescTemplates::TSharedItemEdit(new T##Name##Edit));
