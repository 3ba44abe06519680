#include "GoldenData.h"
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

// The rows of one table under tests/data/ui, named by their first cell.
void rowsOf(const char *table) {
    QTest::addColumn<QStringList>("row");
    for (const QStringList &row : goldenTable(PARLINO_TEST_DATA "/ui/" + QString(table)))
        QTest::newRow(qPrintable(row.at(0))) << row;
}

} // namespace

class TestPreferencesDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keyWithoutKeyringLastsForTheSession();
    void endpoint_data() { rowsOf("endpoints.tsv"); }
    void endpoint();
    void newKeyChoosesCloudUnlessEngineChosen_data() { rowsOf("newkeys.tsv"); }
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

void TestPreferencesDialog::endpoint() {
    QFETCH(QStringList, row);
    Settings::setValue(Settings::Key::Endpoint, "https://before.example");
    PreferencesDialog dialog;
    auto *edit = dialog.findChild<QLineEdit *>("endpointEdit");
    QCOMPARE(edit->text(), QString("https://before.example"));
    edit->setText(row.at(1));
    dialog.apply();
    QCOMPARE(Settings::value(Settings::Key::Endpoint).toString(), row.at(2));
    QVERIFY2(dialog.statusText().contains(row.at(3)), qPrintable(dialog.statusText()));
}

void TestPreferencesDialog::newKeyChoosesCloudUnlessEngineChosen() {
    QFETCH(QStringList, row);
    const QString after = row.at(3);
    Settings::setValue(Settings::Key::Engine, row.at(1));
    PreferencesDialog dialog;
    QSignalSpy saved(&dialog, &PreferencesDialog::saved);
    dialog.findChild<QLineEdit *>("apiKeyEdit")->setText(row.at(2));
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
