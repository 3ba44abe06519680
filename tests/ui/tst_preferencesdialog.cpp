#include "PreferencesDialog.h"
#include "settings/ApiKeyStore.h"
#include "settings/Settings.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace parlino;

namespace {

// True when any file under the folder holds the text.
bool anyFileHolds(const QString &folder, const QByteArray &text) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

} // namespace

class TestPreferencesDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keyWithoutKeyringLastsForTheSession();
    void endpoint_data();
    void endpoint();
    void newKeyChoosesCloudUnlessEngineChosen_data();
    void newKeyChoosesCloudUnlessEngineChosen();
};

void TestPreferencesDialog::initTestCase() {
    // No session bus: the keyring is unreachable, as on a bare desktop.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("PARLINO_API_KEY");
}

void TestPreferencesDialog::keyWithoutKeyringLastsForTheSession() {
    PreferencesDialog dialog;
    QSignalSpy saved(&dialog, &PreferencesDialog::saved);
    const QByteArray key = "AIzaDialogKey_0123456789-abcdefghijklmn";
    dialog.findChild<QLineEdit *>("apiKeyEdit")->setText(key);
    dialog.apply();
    QTRY_COMPARE(saved.count(), 1);
    QVERIFY2(dialog.statusText().contains("session only"), qPrintable(dialog.statusText()));
    QCOMPARE(ApiKeyStore::sessionKey(), QString(key));
    QVERIFY(dialog.findChild<QLineEdit *>("apiKeyEdit")->text().isEmpty());
    Settings::open()->sync();
    QVERIFY(!anyFileHolds(QDir::homePath(), key));

    QString read;
    ApiKeyStore::read(this, [&read](const QString &k) { read = k; });
    QTRY_COMPARE(read, QString(key));
    dialog.forgetKey();
    QTRY_COMPARE(saved.count(), 2);
    QCOMPARE(ApiKeyStore::sessionKey(), QString());
}

void TestPreferencesDialog::endpoint_data() {
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("status");
    QTest::newRow("https accepted") << "https://tts.example.com"
                                    << "https://tts.example.com"
                                    << "Saved.";
    QTest::newRow("plain http refused") << "http://tts.example.com"
                                        << "https://before.example"
                                        << "plain http";
}

void TestPreferencesDialog::endpoint() {
    QFETCH(QString, entered);
    QFETCH(QString, stored);
    QFETCH(QString, status);
    Settings::setValue(Settings::Key::Endpoint, "https://before.example");
    PreferencesDialog dialog;
    auto *edit = dialog.findChild<QLineEdit *>("endpointEdit");
    QCOMPARE(edit->text(), QString("https://before.example"));
    edit->setText(entered);
    dialog.apply();
    QCOMPARE(Settings::value(Settings::Key::Endpoint).toString(), stored);
    QVERIFY2(dialog.statusText().contains(status), qPrintable(dialog.statusText()));
}

void TestPreferencesDialog::newKeyChoosesCloudUnlessEngineChosen_data() {
    QTest::addColumn<QString>("before"); // the Engine setting; empty: never chosen
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("after");
    QTest::newRow("never chosen, key saved") << ""
                                             << "AIzaNewKey_0123456789-abcdefghijklmnopq"
                                             << "cloud";
    QTest::newRow("offline chosen, key saved") << "offline"
                                               << "AIzaNewKey_0123456789-abcdefghijklmnopq"
                                               << "offline";
    QTest::newRow("never chosen, no key") << ""
                                          << ""
                                          << "";
}

void TestPreferencesDialog::newKeyChoosesCloudUnlessEngineChosen() {
    QFETCH(QString, before);
    QFETCH(QString, key);
    QFETCH(QString, after);
    Settings::setValue(Settings::Key::Engine, before);
    PreferencesDialog dialog;
    QSignalSpy saved(&dialog, &PreferencesDialog::saved);
    dialog.findChild<QLineEdit *>("apiKeyEdit")->setText(key);
    dialog.apply();
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(Settings::value(Settings::Key::Engine).toString(), after);
    QCOMPARE(dialog.findChild<QComboBox *>("engineBox")->currentData().toString(), after);
    QCOMPARE(dialog.statusText().contains("cloud voice"), after == "cloud");
    ApiKeyStore::setSessionKey(QString());
    Settings::remove(Settings::Key::Engine);
}

QTEST_MAIN(TestPreferencesDialog)
#include "tst_preferencesdialog.moc"
