// Every include of src/ keeps to the layers. The build writes the table of layers, each with the folders it may
// include, from the same lines of src/CMakeLists.txt that link them, so the rule has one source. The compiler refuses
// most faults already, since each layer sees only those folders; this test also reads headers that no source includes,
// names every fault at once, and keeps the rules that include roots cannot say.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string name;
    std::string folder;
    std::vector<std::string> visible;
};

bool IsWithin(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

class Layers {
public:
    explicit Layers(std::vector<Layer> layers) : layers_(std::move(layers)) {}

    static Layers Read(const fs::path& table) {
        std::vector<Layer> layers;
        std::ifstream stream(table);
        for (std::string line; std::getline(stream, line);) {
            const std::vector<std::string> fields = Split(line, '\t');
            if (fields.size() == 3) {
                layers.push_back({fields[0], fields[1], Split(fields[2], ',')});
            }
        }
        return Layers(std::move(layers));
    }

    bool Empty() const { return layers_.empty(); }

    /// The layer whose folder holds a path of src/: the innermost, since search/model is a layer within search.
    const Layer* Owner(const std::string& path) const {
        const Layer* owner = nullptr;
        for (const Layer& layer : layers_) {
            if (IsWithin(path, layer.folder) && (!owner || layer.folder.size() > owner->folder.size())) {
                owner = &layer;
            }
        }
        return owner;
    }

    /// What is wrong with one include of a file of src/, or nothing. Both paths are relative to src/.
    std::string Fault(const std::string& file, const std::string& included, bool angled) const {
        if (included.starts_with("GraphMol/")) {
            const bool chemSource =
                IsWithin(file, "chem") && (file.ends_with(".cpp") || file.find("/detail/") != std::string::npos);
            return chemSource ? "" : "RDKit outside the sources of chem/";
        }
        const Layer* from = Owner(file);
        const Layer* to = angled ? nullptr : Owner(included);
        if (!from || !to) {
            return "";
        }
        if (file.find("/model/") != std::string::npos && included.find("/ui/") != std::string::npos) {
            return "widgets in model code";
        }
        const bool visible = std::find(from->visible.begin(), from->visible.end(), to->folder) != from->visible.end();
        return visible ? "" : to->name + " is not a layer that " + from->name + " uses";
    }

private:
    std::vector<Layer> layers_;
};

std::vector<std::string> Faults(const Layers& layers, const fs::path& sources) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> faults;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".h" && path.extension() != ".cpp") {
            continue;
        }
        const std::string file = path.lexically_relative(sources).generic_string();
        std::ifstream stream(path);
        std::smatch match;
        for (std::string line; std::getline(stream, line);) {
            if (std::regex_search(line, match, include)) {
                const std::string fault = layers.Fault(file, match[2], match[1] == "<");
                if (!fault.empty()) {
                    faults.push_back(file + " includes " + match[2].str() + ": " + fault);
                }
            }
        }
    }
    return faults;
}

TEST(LayerRule, JudgesIncludesByTheLayersThatALayerUses) {
    const Layers layers({{"base", "base", {"base"}},
                         {"formats", "formats", {"base", "formats"}},
                         {"runs", "formats/runs", {"base", "formats", "formats/runs"}},
                         {"chem", "chem", {"base", "chem"}},
                         {"hit_lists", "search/model", {"base", "search/model"}},
                         {"search", "search", {"base", "search/model", "search"}}});
    struct Case {
        const char* file;
        const char* included;
        bool angled;
        bool allowed;
    };
    const Case cases[] = {
        {"formats/msp.cpp", "base/files.h", false, true},
        {"formats/msp.cpp", "formats/spectrum_file.h", false, true},
        {"base/files.cpp", "formats/msp.h", false, false},
        {"formats/msp.cpp", "formats/runs/run_file.h", false, false},
        {"formats/runs/netcdf.cpp", "formats/msp.h", false, true},
        {"search/ui/window.cpp", "search/model/hit_list.h", false, true},
        {"search/model/hit_list.cpp", "search/ui/window.h", false, false},
        {"search/model/hit_list.cpp", "search/model/ui/row.h", false, false},
        {"chem/molecule.cpp", "GraphMol/ROMol.h", true, true},
        {"chem/detail/rdkit.h", "GraphMol/ROMol.h", true, true},
        {"chem/molecule.h", "GraphMol/ROMol.h", true, false},
        {"formats/mol.cpp", "GraphMol/ROMol.h", true, false},
        {"base/files.cpp", "formats/msp.h", true, true},  // a system header that happens to share the name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layers.Fault(c.file, c.included, c.angled).empty(), c.allowed)
            << c.file << " includes " << c.included;
    }
}

TEST(LayerRule, NoIncludeOfTheSourcesGoesAgainstTheLayers) {
    const Layers layers = Layers::Read(ZARNMS_LAYER_TABLE);
    ASSERT_FALSE(layers.Empty()) << "the build wrote no layers to " << ZARNMS_LAYER_TABLE;
    EXPECT_THAT(Faults(layers, fs::path(ZARNMS_SOURCE_FOLDER) / "src"), testing::IsEmpty());
}

}  // namespace
