#pragma once

#include <memory>

#include "search/browser/browser_document.h"
#include "search/msms/msms_frame.h"
#include "search/msms/precursor_tree.h"

namespace zarnms {

/// Browses the tandem library through its precursor tree. Without a tree file the tree is empty.
class CMSMSDoc final : public LibraryBrowserDocument {
public:
    static constexpr WindowId window = WindowId::Msms;

    explicit CMSMSDoc(SharedState& workbench);

    CMSMSFrame& Frame() override { return *frame; }

    void ReloadSettings() override;
    void SaveSettings(Profile& profile) override;

private:
    CMsmsLayout layout;
    PrecursorTree tree;
    std::unique_ptr<CMSMSFrame> frame;
};

}  // namespace zarnms
