/*
 * Opens web pages through the desktop's browser and lets a structure key out only as the stored
 * permission allows. WebSearch cuts the key, asks through EditWebPermission if need be, and then
 * builds the address. The host is read from the profile once per search, so the one that the
 * dialog names is the one that gets the key.
 */
#include "shell/web.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

#include "platform/messages.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/help.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

constexpr const char* webSection = "Web";
constexpr const char* defaultSearchHost = "https://www.google.com";

/// The user is asked to let data go to the host that the profile names, which need not be the usual one.
QString Recipient(const QString& searchHost) {
    if (searchHost == defaultSearchHost)
        return "Google";
    // Text without a scheme parses as a path and has no host; it is then shown as it stands.
    const QString host = QUrl(searchHost).host();
    return host.isEmpty() ? searchHost : host;
}

class DlgAskPermission final : public Dialog {
public:
    DlgAskPermission(QWidget* parent, bool spectralData, WebPermission& permission, const QString& searchHost)
        : Dialog(parent, spectralData ? "Sending data to external web site" : "Find matching structures by Google") {
        using enum WebPermission;
        const auto choices = fields.RadioButtons(
            permission,
            {{Ask, "Ask &each time"}, {Always, "&Always allow data to be sent"}, {Never, "&Never send data"}});
        SetContent(
            Column({Note(spectralData ? "The spectral data may be sent to external web site."
                                      : Sprintf("The structure key (InChIKey) of the compound will be sent to %s.",
                                                Recipient(searchHost))),
                    choices[0], choices[1], choices[2]}));
    }
};

void OpenPage(const QString& address) {
    if (!QDesktopServices::openUrl(QUrl(address)))
        ShowError(Sprintf("no program is set to open %s.", address));
}

}  // namespace

QString WebSearchHost(const Profile& profile) {
    return profile.GetString(webSection, "Search Host", defaultSearchHost);
}

bool EditWebPermission(QWidget* parent, WebData data, WebPermission& permission, const QString& searchHost) {
    return DlgAskPermission(parent, data == WebData::Spectrum, permission,
                            searchHost.isEmpty() ? defaultSearchHost : searchHost)
        .Run();
}

void WebSearch(SharedState& workbench, const QString& text, bool whole) {
    // The first block ends at the first hyphen: "AAA-BBB-C" gives "AAA". Text without a hyphen
    // stays whole.
    const QString sought = whole ? text : text.section('-', 0, 0);
    // A reference into the program's options, so a choice made in the dialog is kept for later
    // searches.
    WebPermission& permission = workbench.Options().webPermission;
    const QString host = WebSearchHost(workbench.UserProfile());
    // Empty text returns before the user is asked anything, and a cancelled dialog ends the
    // search.
    if (sought.isEmpty() || (permission == WebPermission::Ask &&
                             !EditWebPermission(workbench.MainWindow(), WebData::StructureKey, permission, host)))
        return;
    // Tested after the dialog, which may just have changed it to `Never`. Still `Ask` here means
    // that the user accepted the dialog, so this one search goes ahead and the next asks again.
    // Encoding keeps characters such as & in the text from ending the query; %22 is the quotation
    // mark around it.
    if (permission != WebPermission::Never)
        OpenPage(host + "/search?q=%22" + QUrl::toPercentEncoding(sought) + "%22&nfpr=1");
}

void OpenWebsite(SharedState& workbench) {
    if (const auto address = workbench.UserProfile().Find(webSection, "Website"))
        OpenPage(*address);
    else
        ShowHelp(workbench.MainWindow(), "getting-started");
}

void OpenLibraryDownloads(SharedState& workbench) {
    OpenPage(workbench.UserProfile().GetString(webSection, "Libraries",
                                               "https://github.com/MassBank/MassBank-data/releases"));
}

}  // namespace zarnms
