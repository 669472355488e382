#pragma once
// One open language database: the header and language table read at construction, the strings
// of the active language read from its block on demand.
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "fileutils/FileName.h"

namespace FileUtils {
class TFile;
}

namespace TranslationImpl::LangDBImpl {

class TLanguageDBImpl : public TCopyProtected {
public:
    struct TLanguageIndex {
        std::string Code;
        std::uint32_t Offset = 0;
        std::uint32_t Size = 0;
    };
    using TStrings = std::map<std::string, std::string>;

    explicit TLanguageDBImpl(const FileUtils::TFileName& FileName);
    ~TLanguageDBImpl() override;

    const std::string& GetID() const { return MID; }
    std::uint32_t GetVersion() const { return MVersion; }
    std::uint32_t GetLowestVersion() const { return MLowestVersion; }
    std::vector<std::string> GetLanguages() const;
    bool ContainsLanguage(const std::string& Code) const;
    void SetActiveLanguage(const std::string& Code);

    std::string GetFormCaption(const std::string& FormName);
    std::string GetComponentCaption(const std::string& FormName, const std::string& ComponentName);
    std::string GetComponentHint(const std::string& FormName, const std::string& ComponentName);
    std::string GetMessageTitle(const std::string& MessageID);
    std::string GetMessageText(const std::string& MessageID);
    std::string GetString(const std::string& ID);
    std::string GetUnicodeString(const std::string& ID);
    bool ContainsString(const std::string& ID);

    void CheckStringBlocks() const;
    // The language and the first of IDs its block lacks.
    std::optional<std::pair<std::string, std::string>> FindMissingString(const std::vector<std::string>& IDs) const;

    // Parses a block into Strings, which keeps what was read before a fault.
    static void ParseStringBlock(const std::string& Block, TStrings& Strings);

private:
    void ReadHeader();
    std::string GetDefaultLanguage() const;
    void LoadDefaultLanguage();
    void EnsureLanguage();
    void LoadStringBlock(const std::string& Code);
    std::size_t IndexOfLang(const std::string& Code) const;
    std::string ReadBlock(std::size_t Index) const;
    // The stored text, or null when the key is absent.
    const std::string* Find(const std::string& Key);
    const std::string& Required(const std::string& Key, const char* Function);

    std::unique_ptr<FileUtils::TFile> MFile;
    std::string MID;
    std::uint32_t MVersion = 0;
    std::uint32_t MLowestVersion = 0;
    std::string MActiveLanguage;
    std::vector<TLanguageIndex> MLanguages;
    TStrings MStrings;
};

} // namespace TranslationImpl::LangDBImpl
