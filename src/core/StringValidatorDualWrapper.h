#pragma once
// The validated text value: one narrow string that has passed a validator when it was taken in,
// readable as narrow text or, through a converter, as wide text.
//
// Policies:
//   TConverter: static TWide ToWide(const TNarrow&) and static TNarrow ToNarrow(const TWide&).
//   TValidator: either
//     - static void Validate(const TNarrow&), which raises its own error for a text it refuses, or
//     - static std::int32_t Validate(const TNarrow&), -1 for an accepted text, together with
//       static Exceptions::TExceptionInfo GetErrorInfo(const TNarrow&) and the exception type
//       TValidator::TError, which the wrapper raises for a refused text.
// A refused text leaves the wrapper's previous value in place. Copies are not validated again.
#include <compare>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "core/Exceptions.h"

namespace Wrappers {

template <typename TNarrow, typename TWide, typename TConverter, typename TValidator>
class TValidatorDualWrapper {
public:
    using TNarrowString = TNarrow;
    using TWideString = TWide;
    using TChar = typename TNarrow::value_type;

    TValidatorDualWrapper() = default;
    TValidatorDualWrapper(const TNarrow& Text) : MValue(Validated(Text)) {}
    TValidatorDualWrapper(TNarrow&& Text) : MValue(Validated(std::move(Text))) {}
    // A null pointer is the empty text.
    TValidatorDualWrapper(const TChar* Text) : MValue(Validated(Text ? TNarrow(Text) : TNarrow())) {}
    TValidatorDualWrapper(const TWide& Text) : MValue(Validated(TConverter::ToNarrow(Text))) {}

    TValidatorDualWrapper(const TValidatorDualWrapper&) = default;
    TValidatorDualWrapper(TValidatorDualWrapper&&) noexcept = default;
    TValidatorDualWrapper& operator=(const TValidatorDualWrapper&) = default;
    TValidatorDualWrapper& operator=(TValidatorDualWrapper&&) noexcept = default;
    ~TValidatorDualWrapper() = default;

    TValidatorDualWrapper& operator=(const TNarrow& Text)
    {
        MValue = Validated(Text);
        return *this;
    }
    TValidatorDualWrapper& operator=(TNarrow&& Text)
    {
        MValue = Validated(std::move(Text));
        return *this;
    }
    TValidatorDualWrapper& operator=(const TChar* Text)
    {
        MValue = Validated(Text ? TNarrow(Text) : TNarrow());
        return *this;
    }
    TValidatorDualWrapper& operator=(const TWide& Text)
    {
        MValue = Validated(TConverter::ToNarrow(Text));
        return *this;
    }

    // The narrow value; copy it to keep it beyond the wrapper's lifetime.
    const TNarrow& GetNarrow() const noexcept { return MValue; }
    operator const TNarrow&() const noexcept { return MValue; }
    // The value through the converter.
    TWide GetWide() const { return TConverter::ToWide(MValue); }

    const TChar* c_str() const noexcept { return MValue.c_str(); }

private:
    // Runs the validator and hands back the text only when it passes, so that a refused text
    // never reaches MValue.
    template <typename TText>
    static TNarrow Validated(TText&& Text)
    {
        const TNarrow& text = Text;
        if constexpr (std::is_void_v<decltype(TValidator::Validate(text))>) {
            TValidator::Validate(text);
        } else {
            if (TValidator::Validate(text) != -1)
                throw typename TValidator::TError(TValidator::GetErrorInfo(text));
        }
        return TNarrow(std::forward<TText>(Text));
    }

    TNarrow MValue;
};

// Adds the byte-wise comparisons and the string queries that the model uses.
template <typename TNarrow, typename TWide, typename TConverter, typename TValidator>
class TStringValidatorDualWrapper : public TValidatorDualWrapper<TNarrow, TWide, TConverter, TValidator> {
    using TBase = TValidatorDualWrapper<TNarrow, TWide, TConverter, TValidator>;

public:
    using TChar = typename TBase::TChar;
    using TBase::TBase;
    using TBase::operator=;

    TStringValidatorDualWrapper() = default;

    bool IsEmpty() const noexcept { return this->GetNarrow().empty(); }
    std::size_t Length() const noexcept { return this->GetNarrow().size(); }

    // Same length and same bytes.
    friend bool operator==(const TStringValidatorDualWrapper& A, const TStringValidatorDualWrapper& B) noexcept
    {
        return A.GetNarrow() == B.GetNarrow();
    }
    // Bytes compared as unsigned values; of a text and its prefix, the prefix sorts first.
    friend std::strong_ordering operator<=>(const TStringValidatorDualWrapper& A,
                                            const TStringValidatorDualWrapper& B) noexcept
    {
        const int order = A.GetNarrow().compare(B.GetNarrow());
        return order < 0 ? std::strong_ordering::less
                         : order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

    // A value against a plain text, without building (and validating) a wrapper for the text.
    friend bool StringsEqual(const TStringValidatorDualWrapper& A, const TNarrow& B) noexcept
    {
        return A.GetNarrow() == B;
    }
    friend bool StringsEqual(const TStringValidatorDualWrapper& A, const TChar* B) noexcept
    {
        return B != nullptr && A.GetNarrow() == B;
    }
    friend bool StringsDiffer(const TStringValidatorDualWrapper& A, const TNarrow& B) noexcept
    {
        return !StringsEqual(A, B);
    }
    friend bool StringsDiffer(const TStringValidatorDualWrapper& A, const TChar* B) noexcept
    {
        return !StringsEqual(A, B);
    }
};

} // namespace Wrappers

// Byte-for-byte equality of plain texts (case counts, nothing trimmed).
inline bool StringsEqual(const std::string& A, const std::string& B) noexcept { return A == B; }
inline bool StringsEqual(const std::string& A, const char* B) noexcept { return B != nullptr && A == B; }
inline bool StringsDiffer(const std::string& A, const std::string& B) noexcept { return A != B; }
inline bool StringsDiffer(const std::string& A, const char* B) noexcept { return !StringsEqual(A, B); }
