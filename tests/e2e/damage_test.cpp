// Each file that the program reads at start, cut, corrupted, emptied or with a folder in its place.
// ZARNMS_DAMAGE_ROUNDS asks for more scattered damage.

#include <random>

#include "base/files.h"
#include "deconv/ui/panes/filter_bar.h"
#include "deconv/ui/results_document.h"
#include "e2e/sealed_app.h"
#include "shell/commands/file_command_ids.h"
#include "shell/workbench.h"

namespace zarnms::test {
namespace {

struct StartFile {
    /// The end of the paths of the files that are damaged together.
    const char* name;
    /// False for what is made anew, is not needed yet, or is read as far as it goes.
    bool isReported;
    /// False for a text whose lines say nothing of how many follow: cut at the end of one, it looks whole.
    bool isCutAtLineEndReported = isReported;
};

constexpr StartFile startFiles[] = {{"zarnms.INI", true},
                                    {"ZARNMS.SPL", true},
                                    {"$zarnms$.sdf", true},
                                    {".his", true},
                                    {".HLM", true},
                                    {".run", true},
                                    {".tsv", false},
                                    {".TIC", false},
                                    {".ELU", false},
                                    {"mainlib/library.db", true},
                                    {"userlib/library.db", true},
                                    {"replib/library.kind", true},
                                    {"tree.txt", false},
                                    {".in6", false},
                                    {".sdb", false},
                                    {"SUBTYPES.DAT", false}};

class Damaged : public SealedApp {
protected:
    void SetUp() override {
        Start();
        FillWindows();
        ImportStructures({phenolId, caffeineId});
        Click(app->Document<CDravoDoc>().Frame().Bar(), "Reload on Startup");
        Trigger(cmd::exit);
        app.reset();
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
            if (entry.is_regular_file() && !entry.is_symlink())
                whole.emplace(entry.path(), ReadFile(entry.path()));
        }
        user.otherwise = [this](QDialog& dialog) { messages.texts += dialog.windowTitle(); };
    }

    /// Starts, shows each window, searches and ends. Returns what the user was told at the start.
    /// With `inTheWay`, a folder takes the place of each damaged file.
    QStringList RunAfter(const StartFile& file, const std::function<void(std::string&)>& damage,
                         bool inTheWay = false) {
        int damaged = 0;
        for (auto [path, bytes] : whole) {
            if (std::error_code absent; fs::is_directory(path, absent))
                fs::remove_all(path);
            if (path.native().ends_with(file.name)) {
                damage(bytes);
                ++damaged;
                if (inTheWay) {
                    fs::remove(path);
                    fs::create_directory(path);
                    continue;
                }
            }
            if (TryReadFile(path) != bytes)
                folder.Write(path, bytes);
        }
        EXPECT_GT(damaged, 0);
        messages.texts.clear();
        Start();
        if (HasFatalFailure()) {
            app.reset();  // Lest the next damage start beside a program that did not.
            return {};
        }
        const QStringList told = messages.texts;
        for (const auto& document : app->Windows().Documents()) {
            app->Activate(document->Id());
            FinishStep();
        }
        if (app->SpecList()->GetCount() > 0)
            app->SearchSpectra({app->SpecList()->GetAt(0).locator}, SearchKind::Spectrum);
        Trigger(cmd::exit);
        // A folder in the place of a file that the close writes cannot be replaced, which the close tells.
        EXPECT_TRUE(!app->FailedToSave() || inTheWay);
        app.reset();
        return told;
    }

    void Scatter(std::string& bytes) {
        constexpr int hits = 6;
        for (int hit = 0; hit < hits && !bytes.empty(); ++hit)
            bytes[random() % bytes.size()] = static_cast<char>(random());
    }

    std::mt19937 random{static_cast<unsigned>(qEnvironmentVariableIntValue("ZARNMS_WALK_SEED"))};
    std::map<fs::path, std::string> whole;
};

TEST_F(Damaged, ItSaysSoAndStarts) {
    const auto cut = [](std::string& bytes) { bytes.resize(bytes.size() / 2); };
    const auto cutAtLineEnd = [](std::string& bytes) {
        const std::size_t end = bytes.rfind('\n', bytes.size() / 2);
        bytes.resize(end == std::string::npos ? 0 : end + 1);
    };
    const auto overwrite = [this](std::string& bytes) { std::ranges::generate(bytes, std::ref(random)); };
    for (const StartFile& file : startFiles) {
        SCOPED_TRACE(file.name);
        EXPECT_TRUE(!RunAfter(file, cut).isEmpty() || !file.isReported);
        EXPECT_TRUE(!RunAfter(file, cutAtLineEnd).isEmpty() || !file.isCutAtLineEndReported);
        EXPECT_TRUE(!RunAfter(file, overwrite).isEmpty() || !file.isReported);
        // As a disk may leave a file, and as a hand may put a folder of that name.
        const auto empty = [](std::string& bytes) { bytes.clear(); };
        EXPECT_TRUE(!RunAfter(file, empty).isEmpty() || !file.isReported);
        EXPECT_TRUE(!RunAfter(file, empty, true).isEmpty() || !file.isReported);
        for (int left = qEnvironmentVariableIntValue("ZARNMS_DAMAGE_ROUNDS"); left > 0; --left)
            RunAfter(file, [this](std::string& bytes) { Scatter(bytes); });
    }
}

}  // namespace
}  // namespace zarnms::test
