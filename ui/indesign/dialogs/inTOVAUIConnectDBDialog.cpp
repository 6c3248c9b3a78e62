// The login dialog: user name, password, server and an optional proxy. The
// login runs while the fields validate, so the dialog closes only once
// connected or cancelled. The last good login of the process is kept in
// memory only (passwords are never logged, written or shown), so that a
// cancel after a failed attempt can restore the connection it had.
#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Dialogs.h"
#include "host/ui/WidgetData.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUICommands.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpUIDBFacade.h"

#include <cmath>
#include <string>

namespace {

using inTOVAUIDialogSupport::widget;

// The IDs from kFirstProxyText to kProxyPassword must stay one unbroken range, because
// showProxySection walks through it. The labels take the numbers between the fields: 0xa7b2b,
// 0xa7b2d, 0xa7b2f and 0xa7b31.
enum : uint32_t {
    kMainPanel = 0xa7b14,
    kUserName = 0xa7b16,
    kPassword = 0xa7b17,
    kServer = 0xa7b18,
    kUseProxy = 0xa7be0,
    kProxyGroup = 0xa7b33,
    kFirstProxyText = 0xa7b2a,
    kProxyHost = 0xa7b2c,
    kProxyPort = 0xa7b2e,
    kProxyUser = 0xa7b30,
    kProxyPassword = 0xa7b32,
};

// Everything one connection attempt needs. Without a proxy its four proxy members keep their
// defaults, empty texts and port 0. The passwords are held as UTF-8, the other texts as wide
// strings.
struct RememberedLogin {
    std::wstring server;
    std::wstring user;
    std::string password;
    std::wstring proxyHost;
    int32_t proxyPort = 0;
    std::wstring proxyUser;
    std::string proxyPassword;
};

// One object for the process, created at the first call. It stays empty until a login succeeds,
// and ValidateDialogFields is the only place that replaces it.
RememberedLogin& remembered()
{
    static RememberedLogin login;
    return login;
}

// Used both for a new attempt and for restoring the old connection, so both hand over the same set
// of values.
bool connectWith(const RememberedLogin& login)
{
    return dtpUIDBFacade::instance().connect(login.server, login.user, login.password, login.proxyHost,
                                             login.proxyPort, login.proxyUser, login.proxyPassword);
}

// Takes the widget by ID and the caller's adaptor, so the controller and the observer can both use
// it. The empty text is marked as not translatable, because it is content and not a key.
void emptyPasswordField(const inTOVAPanelControlDataAdaptor& adaptor, uint32_t widgetID)
{
    inTOVATextWidget field{host::WidgetID(widgetID)};
    field.activate(adaptor);
    host::PMString empty("", host::PMString::kDontTranslateDuringCall);
    empty.SetTranslatable(false);
    field.setString(empty, false);
}

// Moves the main panel's bottom below or above the proxy section and shows
// or hides the section.
void showProxySection(const inTOVAPanelControlDataAdaptor& adaptor, bool shown)
{
    inTOVAWidget main{host::WidgetID(kMainPanel)}, group{host::WidgetID(kProxyGroup)},
        ok{host::kOKButtonWidgetID};
    main.activate(adaptor);
    group.activate(adaptor);
    ok.activate(adaptor);
    // Room for the OK button and a margin of 5. With the proxy group from 130 to 250 and a button
    // 20 high, the row is 25: the panel's bottom goes to 250 + 5 + 25 = 280 with the section and
    // to 130 + 25 = 155 without it.
    const host::PMReal buttonRow = ok.getHeight() + 5;
    main.setBottom(shown ? group.getBottom() + 5 + buttonRow : group.getTop() + buttonRow);
    group.setVisible(shown);
    // The labels and fields are siblings of the group panel, not its children, so hiding the group
    // does not cover them and each is switched by itself.
    for (uint32_t id = kFirstProxyText; id <= kProxyPassword; ++id) {
        inTOVAWidget text{host::WidgetID(id)};
        text.activate(adaptor);
        text.setVisible(shown);
    }
}

class inTOVAUIConnectDBDialogController : public host::CDialogController {
public:
    explicit inTOVAUIConnectDBDialogController(host::Boss* boss) : CDialogController(boss) {}

    // Reconnects only after a failed attempt in this dialog; a plain cancel leaves the connection
    // alone. The three tests skip the case where no login has succeeded yet. The result is not
    // looked at, so a failed reconnect shows no message from here.
    void UserCancelled() override
    {
        const RememberedLogin& login = remembered();
        if (fAttemptFailed && !login.server.empty() && !login.user.empty() && !login.password.empty())
            connectWith(login);
    }

    void InitializeDialogFields(host::IActiveContext* context) override
    {
        CDialogController::InitializeDialogFields(context);
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        // User name and server come from the application data, while the password field starts
        // empty each time, even when a login is remembered.
        const dtpTOVAAppDataHolder& data = getTOVAAppDataHolder();
        inTOVATextWidget user{host::WidgetID(kUserName)}, server{host::WidgetID(kServer)};
        user.activate(adaptor);
        server.activate(adaptor);
        user.setText(data.fUserName, false);
        server.setText(data.fServer, false);
        emptyPasswordField(adaptor, kPassword);
        // Reset for each showing, so that a failure from an earlier one does not make a later
        // cancel reconnect.
        fAttemptFailed = false;
        inTOVACheckBoxWidget useProxy{host::WidgetID(kUseProxy)};
        useProxy.activate(adaptor);
        // Lays out the panel to fit the check box as it now stands, before the user has changed
        // anything.
        showProxySection(adaptor, useProxy.isChecked());
    }

    // Checks the fields and then logs in, so validating has an effect and may take as long as the
    // connection does. The invalid ID means connected; any other ID names the field to return to.
    // The empty checks run in the order user, password, server, and only the first empty field is
    // reported.
    host::WidgetID ValidateDialogFields(host::IActiveContext*) override
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        inTOVATextWidget user{host::WidgetID(kUserName)}, password{host::WidgetID(kPassword)},
            server{host::WidgetID(kServer)};
        user.activate(adaptor);
        password.activate(adaptor);
        server.activate(adaptor);
        // Collected in a local object, so the remembered login stays untouched until this one has
        // succeeded.
        RememberedLogin login;
        login.user = user.getText();
        login.server = server.getText();
        login.password = dtpTOVAStringUtils::toUTF8(password.getText());
        if (login.user.empty())
            return refuse("0xa7b00kinTOVACDBInvalidUser", kUserName);
        if (login.password.empty())
            return refuse("0xa7b00kinTOVACDBInvalidPassword", kPassword);
        if (login.server.empty())
            return refuse("0xa7b00kinTOVACDBInvalidServer", kServer);
        inTOVACheckBoxWidget useProxy{host::WidgetID(kUseProxy)};
        useProxy.activate(adaptor);
        // Proxy fields are read only while the box is checked; values left in the hidden fields do
        // not reach the connection.
        if (useProxy.isChecked()) {
            inTOVATextWidget proxyHost{host::WidgetID(kProxyHost)}, proxyUser{host::WidgetID(kProxyUser)},
                proxyPassword{host::WidgetID(kProxyPassword)};
            inTOVANumberEditWidget port{host::WidgetID(kProxyPort)};
            proxyHost.activate(adaptor);
            proxyUser.activate(adaptor);
            proxyPassword.activate(adaptor);
            port.activate(adaptor);
            login.proxyHost = proxyHost.getText();
            // The fraction is dropped and the range tested before the cast, because converting a
            // double that does not fit an int32_t is undefined. So 8080.9 gives 8080, while 1e12,
            // infinity or a value that is not a number gives 0.
            const double value = std::trunc(port.getValue());
            login.proxyPort = std::isfinite(value) && value >= INT32_MIN && value <= INT32_MAX
                                  ? static_cast<int32_t>(value)
                                  : 0;
            login.proxyUser = proxyUser.getText();
            login.proxyPassword = dtpTOVAStringUtils::toUTF8(proxyPassword.getText());
        }
        // On failure the last good login is kept and the flag is set; together they let
        // UserCancelled bring the earlier connection back. The user name is the field returned to,
        // whatever caused the failure.
        if (!connectWith(login)) {
            alertErrorTranslated(DTP_POS, "0xa7b00kinTOVACDBConnectionFailed", false);
            fAttemptFailed = true;
            return host::WidgetID(kUserName);
        }
        remembered() = login;
        // Works on a copy of the current data and changes two members, so the other members, such
        // as the context ID, keep their values when it is set again.
        dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
        data.fUserName = login.user;
        data.fServer = login.server;
        setTOVAAppDataHolder(data);
        return host::kInvalidWidgetID;
    }

private:
    // Shows the message and returns the field in one step, so a check can leave
    // ValidateDialogFields with a single return.
    static host::WidgetID refuse(const char* key, uint32_t focus)
    {
        alertErrorTranslated(DTP_POS, key, false);
        return host::WidgetID(focus);
    }

    // True once an attempt has failed since the fields were last initialized; read only by
    // UserCancelled.
    bool fAttemptFailed = false;
};

class inTOVAUIConnectDBDialogObserver : public host::CDialogObserver {
public:
    explicit inTOVAUIConnectDBDialogObserver(host::Boss* boss) : CDialogObserver(boss) {}

    // Observes just the three widgets that Update handles itself: the check box by its state, the
    // two names by their text.
    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fUseProxy.activate(adaptor);
        fUser.activate(adaptor);
        fProxyUser.activate(adaptor);
        fUseProxy.attachObserver(adaptor, host::kTriStateControlDataIID);
        fUser.attachObserver(adaptor, host::kTextControlDataIID);
        fProxyUser.attachObserver(adaptor, host::kTextControlDataIID);
        CDialogObserver::AutoAttach();
    }

    // Each interface ID has to match the one used in AutoAttach, or that observation would remain.
    void AutoDetach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fUseProxy.detachObserver(adaptor, host::kTriStateControlDataIID);
        fUser.detachObserver(adaptor, host::kTextControlDataIID);
        fProxyUser.detachObserver(adaptor, host::kTextControlDataIID);
        CDialogObserver::AutoDetach();
    }

    void Update(host::ClassID theChange, host::ISubject* subject, host::PMIID protocol, void* changedBy) override
    {
        host::IControlView* view = inTOVAUIDialogSupport::changedView(subject, DTP_POS);
        if (!view)
            return;
        host::InterfacePtr<host::IDialogController> controller(this, host::kDialogControllerIID);
        if (!controller) {
            logSoftwareAssert(DTP_POS, "dialogController");
            return;
        }
        ObserverIPanelControlDataAdaptor adaptor(this);
        const uint32_t id = view->GetWidgetID().value;
        // Another user name makes both typed passwords doubtful, so both are emptied. If "anna" is
        // remembered, deleting its last letter leaves "ann", which differs and clears them; typing
        // the letter again matches and clears nothing, but the passwords have to be entered anew.
        // With nothing remembered, any text that is not empty clears them.
        if (id == kUserName) {
            // Text typed on the way to the remembered name has emptied them already.
            if (fUser.getText() != remembered().user) {
                emptyPasswordField(adaptor, kPassword);
                emptyPasswordField(adaptor, kProxyPassword);
            }
        } else if (id == kProxyUser) {
            // The proxy's user name affects only the proxy password; the login password stays.
            if (fProxyUser.getText() != remembered().proxyUser)
                emptyPasswordField(adaptor, kProxyPassword);
        } else if (id == kUseProxy) {
            // Any message from the check box other than the true state hides the section.
            showProxySection(adaptor, theChange == host::kTrueStateMessage);
        } else {
            // Only changes of other widgets, such as the buttons, reach the base class; the three
            // handled above end here.
            CDialogObserver::Update(theChange, subject, protocol, changedBy);
        }
    }

private:
    inTOVACheckBoxWidget fUseProxy{host::WidgetID(kUseProxy)};
    inTOVATextWidget fUser{host::WidgetID(kUserName)};
    inTOVATextWidget fProxyUser{host::WidgetID(kProxyUser)};
};

CREATE_PMINTERFACE(inTOVAUIConnectDBDialogController, inTOVAUIImpl::kConnectDBDialogController);
CREATE_PMINTERFACE(inTOVAUIConnectDBDialogObserver, inTOVAUIImpl::kConnectDBDialogObserver);

constexpr host::ClassID kConnectDialogBoss{inTOVAUIClass::kConnectDBDialogBoss};

const inTOVAUIDialogSupport::DialogClassRegistration sConnectBoss(inTOVAUIClass::kConnectDBDialogBoss,
                                                                 "kinTOVAUIConnectDBDialogBoss",
                                                                 inTOVAUIImpl::kConnectDBDialogController,
                                                                 inTOVAUIImpl::kConnectDBDialogObserver);

host::WidgetSpec connectDialog()
{
    using host::kStaticTextWidgetBoss, host::kEditBoxWidgetBoss;
    // The group panel comes first and the labels and fields follow at coordinates of the same
    // system, since all of them end up side by side in the main panel. A new proxy widget needs an
    // ID within the range that showProxySection walks.
    std::vector<host::WidgetSpec> proxy = {
        widget(host::kGenericPanelWidgetBoss, kProxyGroup, {10, 130, 370, 250}, "", false),
        widget(kStaticTextWidgetBoss, 0xa7b2a, {20, 135, 360, 155}, "0xa7b00kinTOVACDBProxyKey", false),
        widget(kStaticTextWidgetBoss, 0xa7b2b, {20, 160, 110, 180}, "0xa7b00kinTOVACDBProxyHostKey", false),
        widget(kEditBoxWidgetBoss, kProxyHost, {120, 160, 360, 180}, "", false),
        widget(kStaticTextWidgetBoss, 0xa7b2d, {20, 185, 110, 205}, "0xa7b00kinTOVACDBProxyPortKey", false),
        widget(host::kNumberEditBoxWidgetBoss, kProxyPort, {120, 185, 200, 205}, "", false),
        widget(kStaticTextWidgetBoss, 0xa7b2f, {20, 210, 110, 230}, "0xa7b00kinTOVACDBProxyUserKey", false),
        widget(kEditBoxWidgetBoss, kProxyUser, {120, 210, 360, 230}, "", false),
        widget(kStaticTextWidgetBoss, 0xa7b31, {20, 235, 110, 250}, "0xa7b00kinTOVACDBProxyPasswordKey", false),
        widget(host::kPasswordEditBoxWidgetBoss, kProxyPassword, {120, 235, 360, 250}, "", false),
    };
    std::vector<host::WidgetSpec> main = {
        widget(kStaticTextWidgetBoss, 0xa7b15, {10, 10, 110, 30}, "0xa7b00kinTOVACDBUserKey"),
        widget(kEditBoxWidgetBoss, kUserName, {120, 10, 370, 30}),
        widget(kStaticTextWidgetBoss, 0xa7b19, {10, 40, 110, 60}, "0xa7b00kinTOVACDBPasswordKey"),
        widget(host::kPasswordEditBoxWidgetBoss, kPassword, {120, 40, 370, 60}),
        widget(kStaticTextWidgetBoss, 0xa7b1a, {10, 70, 110, 90}, "0xa7b00kinTOVACDBServerKey"),
        widget(kEditBoxWidgetBoss, kServer, {120, 70, 370, 90}),
        widget(host::kCheckBoxWidgetBoss, kUseProxy, {10, 100, 370, 120}, "0xa7b00kinTOVACDBUseProxyKey"),
    };
    // Added as direct children of the main panel, which is why the section has to be shown and
    // hidden widget by widget.
    main.insert(main.end(), proxy.begin(), proxy.end());
    std::vector<host::WidgetSpec> children = {
        inTOVAUIDialogSupport::panel(host::kGenericPanelWidgetBoss, kMainPanel, {0, 0, 380, 160}, std::move(main))};
    // Width and height agree with the frame below: 480 - 100 = 380 and 400 - 100 = 300. The
    // buttons are children of the dialog and not of the main panel, whose bottom moves with the
    // proxy section.
    inTOVAUIDialogSupport::addOKCancel(children, 380, 300);
    return inTOVAUIDialogSupport::dialog(kConnectDialogBoss, 0xa7b13, {100, 100, 480, 400},
                                         "0xa7b00kinTOVACDBDialogTitleKey", std::move(children));
}

// The resource number kStartupDialog is what an opener uses to show this login dialog.
const host::ViewResourceRegistration sConnectDialog(inTOVAUIDialogSupport::kPlugInID, kStartupDialog,
                                                    connectDialog());

}  // namespace
