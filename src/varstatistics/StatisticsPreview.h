#pragma once
// The statistics pane of a variable as an HTML fragment (UTF-8): its frequency table with valid
// percentages and bars, or the list of its categories, then its summary statistics, as the
// variable's statistics options choose. Every label is a text of the common language database.
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Memory.h"
#include "varstatistics/Statistics.h"

namespace Palvoro {
class TCategories;
class TFixedStringVar;
class TNumericVar;
class TStudy;
} // namespace Palvoro

namespace BufferedStatistics {
class TBufferedStatistics;
}

namespace Translation::LangDB {
class TLanguageDB;
}

namespace PalvoroTavrane {

class TStatisticsPreview : public TCopyProtected {
public:
    ~TStatisticsPreview() override;

    // Study is a non-owning copy; VarID a variable it holds (an internal error otherwise).
    virtual std::string GetFormattedStatistics(Memory::TSafePointer<Palvoro::TStudy> Study, int VarID,
                                               BufferedStatistics::TBufferedStatistics& Cache) = 0;
};

class TPalvoroStatPreview : public TStatisticsPreview {
public:
    // Labels from the program's common language database, read at each call.
    TPalvoroStatPreview();
    // Labels from the given database, which must outlive the preview.
    explicit TPalvoroStatPreview(Translation::LangDB::TLanguageDB& Labels);

    // Reads the options, the weighting and the cached statistics anew at each call; the cache's
    // rows keep their order (a copy is sorted).
    std::string GetFormattedStatistics(Memory::TSafePointer<Palvoro::TStudy> Study, int VarID,
                                       BufferedStatistics::TBufferedStatistics& Cache) override;

private:
    Translation::LangDB::TLanguageDB* MLabels;
};

// The helpers of the fragment, free of state.
bool HasMissingRow(const std::vector<Statistics::TCategoryFrequency>& Rows);
// The categories as rows listed without counting (frequencies -1); numeric categories without
// a numeric value are left out.
std::vector<Statistics::TCategoryFrequency> GetNumericCategoryRows(const Palvoro::TNumericVar& Variable,
                                                                   const Palvoro::TCategories& Categories);
std::vector<Statistics::TCategoryFrequency> GetFixedStringCategoryRows(const Palvoro::TFixedStringVar& Variable,
                                                                       const Palvoro::TCategories& Categories);

} // namespace PalvoroTavrane
