// The login dialog: what it refuses before any login, what a failed and a
// good login leave behind, the proxy values that go out, and the password
// fields that never show or keep a password by accident.
#include "tests/uidialogs/DialogTestKit.h"

namespace dialogtest {
namespace {

constexpr int32_t kConnect = 2100;
// Widget IDs in the plug-in's range from 0xa7b00. The enum is unscoped, so its values pass as the
// plain uint32_t the kit's helpers take.
enum : uint32_t {
    kUser = 0xa7b16,
    kPassword = 0xa7b17,
    kServer = 0xa7b18,
    kUseProxy = 0xa7be0,
    kProxyHost = 0xa7b2c,
    kProxyPort = 0xa7b2e,
    kProxyUser = 0xa7b30,
    kProxyPassword = 0xa7b32,
};

class ConnectDialogTest : public DialogTest {
protected:
    // The password goes in last: a change of the user name empties it, so a password set before
    // the user would be lost.
    void fill(host::IControlView* dialog, const std::string& user, const std::string& server,
              const std::string& password)
    {
        setText(dialog, kUser, user);
        setText(dialog, kServer, server);
        setText(dialog, kPassword, password);
    }
    // Logs in through the dialog, as the last good login of the process.
    void goodLogin()
    {
        run(kConnect, [&](host::IControlView* dialog) {
            fill(dialog, "anna", "http://tova", "demo");
            ok(dialog);
        });
    }
};

// The checks run in the order user, password, server and stop at the first empty field. The first
// case lacks user and password and reports the user; the second lacks password and server and
// reports the password.
TEST_F(ConnectDialogTest, EmptyFieldsAreRefusedOneAtATimeWithoutALogin)
{
    struct Case {
        const char* user;
        const char* server;
        const char* password;
        const wchar_t* alert;
        uint32_t focus;
    };
    const Case cases[] = {
        {"", "http://tova", "", L"0xa7b00kinTOVACDBInvalidUser", kUser},
        {"anna", "", "", L"0xa7b00kinTOVACDBInvalidPassword", kPassword},
        {"anna", "", "demo", L"0xa7b00kinTOVACDBInvalidServer", kServer},
    };
    for (const Case& c : cases) {
        fPlatform.fAlerts.clear();
        // Read inside the driver, because a dialog still open when the driver returns is ended as
        // Cancel.
        bool open = false;
        uint32_t focused = 0;
        run(kConnect, [&](host::IControlView* dialog) {
            fill(dialog, c.user, c.server, c.password);
            ok(dialog);
            open = isOpen(dialog);
            focused = focus(dialog);
        });
        EXPECT_TRUE(open) << c.user << c.server;
        EXPECT_EQ(focused, c.focus);
        EXPECT_EQ(alerts(), std::vector<std::wstring>{c.alert});
    }
    EXPECT_TRUE(logic().fLogins.empty());
}

// Three logins are expected in all: the good one as anna, the failed one as bert, and a third that
// Cancel sends with the values of the first. Cancel does this only after a failed attempt, which
// the plain cancel in between shows by leaving the count at 1.
TEST_F(ConnectDialogTest, AFailedLoginKeepsTheDialogAndTheDataAndCancelRestoresTheLastGoodLogin)
{
    fPlatform.fWorkspace.fTemplatePath = L"/templates";
    fPlatform.fWorkspace.fVersionID = L"V-1";
    goodLogin();
    ASSERT_EQ(logic().fLogins.size(), 1u);
    EXPECT_EQ(fPlatform.fWorkspace.fUserName, L"anna");
    EXPECT_EQ(fPlatform.fWorkspace.fServer, L"http://tova");
    // A good login replaces the user and the server; the template path and the version set before
    // it must survive.
    EXPECT_EQ(fPlatform.fWorkspace.fTemplatePath, L"/templates");
    EXPECT_EQ(fPlatform.fWorkspace.fVersionID, L"V-1");

    // Without a failed attempt a cancel never logs in.
    run(kConnect, [&](host::IControlView* dialog) { cancel(dialog); });
    EXPECT_EQ(logic().fLogins.size(), 1u);

    bool open = false;
    std::string shownUser;
    run(kConnect, [&](host::IControlView* dialog) {
        shownUser = text(dialog, kUser);
        fill(dialog, "bert", "http://other", "wrong");
        ok(dialog);
        open = isOpen(dialog);
        EXPECT_EQ(focus(dialog), kUser);
        cancel(dialog);
    });
    EXPECT_EQ(shownUser, "anna");
    EXPECT_TRUE(open);
    EXPECT_EQ(alerts(), std::vector<std::wstring>{L"0xa7b00kinTOVACDBConnectionFailed"});
    EXPECT_EQ(fPlatform.fWorkspace.fUserName, L"anna");
    EXPECT_EQ(fPlatform.fWorkspace.fServer, L"http://tova");
    ASSERT_EQ(logic().fLogins.size(), 3u);
    // Each entry reads server, user, password, proxy host, proxy port, proxy user and proxy
    // password; without a proxy the texts are empty and the port is 0.
    EXPECT_EQ(logic().fLogins[1], L"http://other|bert|wrong||0||");
    EXPECT_EQ(logic().fLogins[2], L"http://tova|anna|demo||0||");
    // The passwords stay in memory: neither the log nor the stored data has them.
    EXPECT_EQ(outLog().find("wrong"), std::string::npos);
    EXPECT_EQ(outLog().find("demo"), std::string::npos);
    EXPECT_EQ(fPlatform.fWorkspace.toString().find(L"demo"), std::wstring::npos);
}

// Both cases enter proxy values, the first into hidden fields. With the box off they are dropped
// and the port goes out as 0, not 3128; with it on, 8080.9 becomes 8080, where rounding would give
// 8081.
TEST_F(ConnectDialogTest, ProxyValuesGoOutOnlyWithTheBoxAndThePortIsTruncated)
{
    struct Case {
        bool useProxy;
        double port;
        const wchar_t* login;
    };
    const Case cases[] = {
        {false, 3128, L"http://tova|anna|demo||0||"},
        {true, 8080.9, L"http://tova|anna|demo|proxy.local|8080|pat|secret"},
    };
    for (const Case& c : cases) {
        logic().fLogins.clear();
        run(kConnect, [&](host::IControlView* dialog) {
            if (c.useProxy)
                click(dialog, kUseProxy);
            EXPECT_EQ(shown(dialog, kProxyHost), c.useProxy);
            setText(dialog, kProxyHost, "proxy.local");
            setNumber(dialog, kProxyPort, c.port);
            setText(dialog, kProxyUser, "pat");
            setText(dialog, kProxyPassword, "secret");
            fill(dialog, "anna", "http://tova", "demo");
            ok(dialog);
        });
        EXPECT_EQ(logic().fLogins, std::vector<std::wstring>{c.login});
    }
}

// The good login makes anna the remembered user, so that the dialog opens with that name and the
// typing below can leave it and return to it.
TEST_F(ConnectDialogTest, PasswordsAreMaskedAndEmptiedWhenTheUserChanges)
{
    goodLogin();
    run(kConnect, [&](host::IControlView* dialog) {
        click(dialog, kUseProxy);
        setText(dialog, kPassword, "demo");
        setText(dialog, kProxyPassword, "secret");
        EXPECT_NE(dump(dialog, kPassword).find("\"***\""), std::string::npos) << dump(dialog, kPassword);
        EXPECT_EQ(dump(dialog, kPassword).find("demo"), std::string::npos);
        EXPECT_EQ(dump(dialog, kProxyPassword).find("secret"), std::string::npos);
        // Typing back to the remembered name keeps what was typed after it.
        host::UIEvents::Type(dialog, host::WidgetID(kUser), "\b");
        // The backspace turns anna into ann, a different user, and both passwords are emptied at
        // once.
        EXPECT_EQ(text(dialog, kPassword), "");
        EXPECT_EQ(text(dialog, kProxyPassword), "");
        setText(dialog, kPassword, "demo");
        host::UIEvents::Type(dialog, host::WidgetID(kUser), "a");
        // The typed letter makes ann into anna again, the remembered name. The password demo,
        // entered while the field read ann, must survive this change.
        EXPECT_EQ(text(dialog, kUser), "anna");
        EXPECT_EQ(text(dialog, kPassword), "demo");
        // The proxy user empties only the proxy password.
        setText(dialog, kProxyPassword, "secret");
        setText(dialog, kProxyUser, "someone");
        EXPECT_EQ(text(dialog, kProxyPassword), "");
        EXPECT_EQ(text(dialog, kPassword), "demo");
        cancel(dialog);
    });
}

}  // namespace
}  // namespace dialogtest
