/*
 * Puts the rows of a frequency table in display order. The sort calls the comparison object for
 * pairs of rows; that first separates valid from missing rows if asked to, then walks up to three
 * keys chosen by the sorting code. The helpers reduce numbers and texts to the same -1, 0 or 1, so
 * one loop can treat all keys alike.
 */
#include <algorithm>

#include "palvoro/extinfo/MissingValues.h"
#include "varstatistics/Statistics.h"

namespace Statistics {

namespace {

// Plain doubles widen to long double without loss, so this also serves the unweighted frequencies.
int Compare(long double A, long double B) { return A < B ? -1 : B < A ? 1 : 0; }

int Compare(const TUnicode& A, const TUnicode& B)
{
    const auto order = A <=> B;
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Rows are text or numbers as the first row of the pair says.
int CompareValues(const TCategoryFrequency& A, const TCategoryFrequency& B)
{
    return A.IsStringValue ? Compare(A.StringValue, B.StringValue) : Compare(A.NumericValue, B.NumericValue);
}

// 2 for a row without a value, 1 for a user-missing one, 0 for a valid one.
int MissingLevel(const TCategoryFrequency& Row, bool StringRows)
{
    if (StringRows ? Row.StringValue.IsEmpty() : Palvoro::IsSysMissing(Row.NumericValue))
        return 2;
    return Row.Missing ? 1 : 0;
}

} // namespace

bool TFrequencyCompare::operator()(const TCategoryFrequency& A, const TCategoryFrequency& B) const
{
    if (MissingAtEnd) {
        const int a = MissingLevel(A, A.IsStringValue);
        // B is judged by A's kind of row, as in CompareValues, so a table must not mix text rows
        // and number rows.
        const int b = MissingLevel(B, A.IsStringValue);
        if (a != b)
            return a < b;
    }
    // Each key is a three-way comparison and its direction; the first key that differs decides.
    struct TKey {
        // Negative when A's key is the smaller one, positive when B's is, 0 when they are equal.
        int Order;
        bool Descending;
    };
    const int value = CompareValues(A, B);
    const int label = Compare(A.Label, B.Label);
    const int frequency = Compare(A.Frequency, B.Frequency);
    TKey keys[3];
    switch (Sorting) {
    case 0: keys[0] = {value, false}, keys[1] = {label, false}, keys[2] = {frequency, false}; break;
    case 1: keys[0] = {value, true}, keys[1] = {label, true}, keys[2] = {frequency, true}; break;
    case 2: keys[0] = {label, false}, keys[1] = {value, false}, keys[2] = {frequency, false}; break;
    case 3: keys[0] = {label, true}, keys[1] = {value, true}, keys[2] = {frequency, false}; break;
    case 4: keys[0] = {frequency, false}, keys[1] = {value, false}, keys[2] = {label, false}; break;
    // Frequencies 5 and 3 give order 1, which under a descending key puts the 5 first. Equal
    // frequencies fall to the value, also descending, and then to the label, ascending.
    case 5: keys[0] = {frequency, true}, keys[1] = {value, true}, keys[2] = {label, false}; break;
    case 6:
        keys[0] = {Compare(A.WeightedFrequency, B.WeightedFrequency), false}, keys[1] = {value, false},
        keys[2] = {label, false};
        break;
    case 7:
        keys[0] = {Compare(A.WeightedFrequency, B.WeightedFrequency), true}, keys[1] = {value, true},
        keys[2] = {label, false};
        break;
    default:
        // With an unknown code the missing-value grouping above still applies; within a group the
        // rows keep their order.
        return false;
    }
    for (const TKey& key : keys)
        if (key.Order != 0)
            return key.Descending ? key.Order > 0 : key.Order < 0;
    // Rows equal in all keys must give false in both directions, because the sort requires a
    // strict ordering.
    return false;
}

void SortFrequencies(std::vector<TCategoryFrequency>& Frequencies, int Sorting, bool MissingAtEnd)
{
    std::stable_sort(Frequencies.begin(), Frequencies.end(), TFrequencyCompare{Sorting, MissingAtEnd});
}

} // namespace Statistics
