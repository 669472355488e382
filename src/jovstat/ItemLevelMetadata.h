#pragma once
// Item-level metadata: notes on the cells of tables built from a dataset. A cell note is a text
// for the cells that some dimension variables, with some of their values, and some measure
// variables pick out. Variable names are kept upper-cased.
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"

namespace JovstatImpl {
class TItemLevelMetadataImpl;
class TCellNoteImpl;
class TDimensionImpl;
} // namespace JovstatImpl

namespace Jovstat {

class TDimension : public TCopyProtected {
public:
    explicit TDimension(JovstatImpl::TDimensionImpl* Impl);
    ~TDimension() override;
    void AddValue(const std::string& Value);
    // In byte-wise order, each once.
    std::vector<std::string> GetValues() const;
    JovstatImpl::TDimensionImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TDimensionImpl> MImpl;
};

class TCellNote : public TCopyProtected {
public:
    explicit TCellNote(JovstatImpl::TCellNoteImpl* Impl);
    ~TCellNote() override;
    void SetText(const std::string& Text);
    std::string GetText() const;
    bool ContainsDimension(const std::string& VarName) const;
    // A second dimension of one variable is a program error.
    TDimension* AddDimension(const std::string& VarName);
    TDimension* GetDimension(const std::string& VarName) const;
    std::vector<std::string> GetDimensionNames() const;
    void AddMeasure(const std::string& VarName);
    std::vector<std::string> GetMeasures() const;
    JovstatImpl::TCellNoteImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TCellNoteImpl> MImpl;
};

class TItemLevelMetadata : public TCopyProtected {
public:
    explicit TItemLevelMetadata(JovstatImpl::TItemLevelMetadataImpl* Impl);
    ~TItemLevelMetadata() override;
    TCellNote* AddCellNote();
    std::int32_t Count() const;
    TCellNote* Get(std::int32_t Index) const;
    JovstatImpl::TItemLevelMetadataImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TItemLevelMetadataImpl> MImpl;
};

} // namespace Jovstat
