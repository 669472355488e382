#pragma once
// Plausible value groups of a statistics dataset: labelled, ordered lists of the numeric
// variables that hold the plausible values of one measure. The dataset's extended information
// owns the list; a group made by a caller is free (it checks nothing) until the list copies it.
#include <cstdint>
#include <memory>
#include <string>

namespace JovstatImpl {
class TPlausibleValueGroupImpl;
class TPlausibleValueGroupsImpl;
} // namespace JovstatImpl

namespace Jovstat {

class TPlausibleValueGroup {
public:
    explicit TPlausibleValueGroup(JovstatImpl::TPlausibleValueGroupImpl* Impl);
    TPlausibleValueGroup();
    TPlausibleValueGroup(const TPlausibleValueGroup&) = delete;
    TPlausibleValueGroup& operator=(const TPlausibleValueGroup& Other);
    ~TPlausibleValueGroup();

    void SetLabel(const std::string& Label);
    std::string GetLabel() const;
    // Adding a held name moves it to the end.
    void AddVariable(const std::string& Name);
    void SetVariable(std::int32_t Index, const std::string& Name);
    std::int32_t GetVariableCount() const;
    std::string GetVariable(std::int32_t Index) const;

    JovstatImpl::TPlausibleValueGroupImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TPlausibleValueGroupImpl> MImpl;
};

class TPlausibleValueGroups {
public:
    explicit TPlausibleValueGroups(JovstatImpl::TPlausibleValueGroupsImpl* Impl);
    TPlausibleValueGroups(const TPlausibleValueGroups&) = delete;
    TPlausibleValueGroups& operator=(const TPlausibleValueGroups&) = delete;
    ~TPlausibleValueGroups();

    // Appends a checked copy; a refused group leaves the list as it was.
    void Add(const TPlausibleValueGroup& Group);
    std::int32_t GetCount() const;
    TPlausibleValueGroup& Get(std::int32_t Index) const;

    JovstatImpl::TPlausibleValueGroupsImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TPlausibleValueGroupsImpl> MImpl;
};

} // namespace Jovstat
