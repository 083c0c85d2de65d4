#include "shell/structure_exchange.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <map>

#include "base/files.h"
#include "base/text.h"
#include "common/engine_client/structure_files.h"
#include "platform/messages.h"

namespace zarnms {
namespace {

constexpr const char* molMediaType = "chemical/x-mdl-molfile";

/// The path of a file in the work folder that holds this structure and nothing else.
std::optional<QString> WriteStructure(const QString& workFolder, const CSpectrum& spectrum, const QString& name) {
    const QString path = workFolder + name;
    const bool oldOneGone = !QFile::exists(path) || QFile::remove(path);
    QString why;
    if (oldOneGone && WriteSpectrumStructureFile(spectrum, path, &why))
        return path;
    QString message = MessageText(Message::CannotSaveStructure);
    // A write that began and failed, on a full disk, gives its reason and leaves no file, or an empty one where the
    // system could not take it back; an old one may not have gone. A spectrum without a structure has no file to tell.
    if (!oldOneGone || !why.isEmpty() || QFile::exists(path)) {
        message += Sprintf("\n%s cannot be written. The folder may be read-only, or the disk full.", path);
        QFile::remove(path);
    }
    ShowMessageText(Message::CannotSaveStructure, message);
    return std::nullopt;
}

}  // namespace

QStringList SendToEntry::Arguments(const QString& path) const {
    return QProcess::splitCommand(argumentTemplate).replaceInStrings("%1", path);
}

std::vector<SendToEntry> GetSendToStrings(const QString& workFolder) {
    const auto path = FindIgnoringCase(ToPath(workFolder), "sendto.txt");
    const std::string text = path ? TryReadFile(*path).value_or("") : "";

    std::vector<SendToEntry> entries;
    for (const std::string_view line : Lines(text)) {
        const QStringList fields = FromOutsideText(line).split('\t');
        if (fields.size() >= 2 && entries.size() < customEditorCommands.size())
            entries.push_back({fields[0].trimmed(), fields[1].trimmed(), fields.value(2).trimmed()});
    }
    return entries;
}

const std::vector<SendToEntry>& SendToTable(const QString& workFolder) {
    static std::map<QString, std::vector<SendToEntry>> tables;
    const auto [table, added] = tables.try_emplace(workFolder);
    if (added)
        table->second = GetSendToStrings(workFolder);
    return table->second;
}

Menu CustomEditorItems(const QString& workFolder) {
    Menu items;
    for (const SendToEntry& entry : SendToTable(workFolder))
        items.push_back(Renamed(customEditorCommands[items.size()], entry.menuText));
    return items;
}

bool OpenStructureInDefaultEditor(const QString& workFolder, const CSpectrum& spectrum) {
    // A new file each time, since the editor may still have the last one open.
    static int fileCount = 0;
    const auto path = WriteStructure(workFolder, spectrum, Sprintf("zarnms%d.mol", ++fileCount));
    if (!path)
        return false;
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(*path));
    if (!opened)
        ShowError(Sprintf("no program is set to open %s.", *path));
    return opened;
}

bool OpenStructureInCustomEditor(const QString& workFolder, const CSpectrum& spectrum, std::size_t index) {
    const std::vector<SendToEntry>& entries = SendToTable(workFolder);
    const auto path = index < entries.size() ? WriteStructure(workFolder, spectrum, "zarnms.mol") : std::nullopt;
    if (!path)
        return false;
    const SendToEntry& editor = entries[index];
    const bool started =
        QProcess::startDetached(editor.program, editor.Arguments(*path), QFileInfo(editor.program).absolutePath());
    if (!started)
        ShowError(Sprintf("cannot start %s.", editor.program));
    return started;
}

bool CopyStructureToClipboard(const QString& workFolder, const CSpectrum& spectrum) {
    const auto path = WriteStructure(workFolder, spectrum, "clipboard.mol");
    const auto text = path ? TryReadFile(ToPath(*path)) : std::nullopt;
    if (!text)
        return false;
    auto* data = new QMimeData;
    data->setData(molMediaType, QByteArray::fromStdString(*text));
    data->setText(FromOutsideText(*text));
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

namespace {

/// A MOL structure, under its own media type or as text.
bool HoldsMDLStructure(const QMimeData& data, const QString& text) {
    return data.hasFormat(molMediaType) || text.contains("\nM  END");
}

struct ClipboardOffer {
    bool structure = false;
    bool spectraText = false;
};

ClipboardOffer ReadOffer() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return {};
    if (data->hasFormat(molMediaType))
        return {.structure = true};
    if (!data->hasText())
        return {};
    const QString text = data->text();
    // Blank text, as another program leaves it after a copy of nothing, holds no spectra to insert.
    const bool blank = std::ranges::all_of(text, [](QChar c) { return c.isSpace(); });
    return HoldsMDLStructure(*data, text) ? ClipboardOffer{.structure = true} : ClipboardOffer{.spectraText = !blank};
}

/// What the clipboard offers, read again after it changed. The program has one clipboard, but a test may start
/// another application and with it another clipboard.
class OfferCache {
public:
    static OfferCache& Get() {
        static OfferCache cache;
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (cache.watched != clipboard) {
            cache.watched = clipboard;
            cache.offer.reset();
            QObject::connect(clipboard, &QClipboard::dataChanged, [] { Get().offer.reset(); });
        }
        return cache;
    }

    const ClipboardOffer& Offer() {
        if (!offer)
            offer = ReadOffer();
        return *offer;
    }

private:
    QPointer<QClipboard> watched;
    std::optional<ClipboardOffer> offer;
};

}  // namespace

std::optional<std::string> GetMDLClipboardData() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return std::nullopt;
    if (data->hasFormat(molMediaType))
        return data->data(molMediaType).toStdString();
    const QString text = data->text();
    return HoldsMDLStructure(*data, text) ? std::optional(text.toStdString()) : std::nullopt;
}

bool IsMDLClipboardAvailable() {
    return OfferCache::Get().Offer().structure;
}

bool IsSpectraTextClipboardAvailable() {
    return OfferCache::Get().Offer().spectraText;
}

void WhenClipboardChanges(QObject& context, const std::function<void()>& slot) {
    // The cache's own connection comes first, so that the slot reads what the clipboard holds now.
    OfferCache::Get();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &context, slot);
}

}  // namespace zarnms
