// The sound outputs a core tries: only those that can work on the machine,
// so that none writes its failure to the terminal.

#include "player/mpv/sound_outputs.h"

#include <QTest>

// Each row gives the machine's facts and the exact output list expected for them, comma-joined in
// the order they are tried.
class TestSoundOutputs : public QObject
{
    Q_OBJECT

private slots:
    void outputsFollowTheMachine_data();
    void outputsFollowTheMachine();
    void othersGetNoneOfTheSoundNames_data();
    void othersGetNoneOfTheSoundNames();
};

// Across the rows, pulse is always listed, pipewire comes first whenever PipeWire is there, and
// alsa comes last only when the machine has a sound card.
void TestSoundOutputs::outputsFollowTheMachine_data()
{
    QTest::addColumn<bool>("pipeWire");
    QTest::addColumn<bool>("cards");
    QTest::addColumn<QByteArray>("outputs");
    QTest::newRow("PipeWire desktop") << true << true << QByteArray("pipewire,pulse,alsa");
    QTest::newRow("PulseAudio desktop") << false << true << QByteArray("pulse,alsa");
    QTest::newRow("PipeWire, no card (a virtual machine)")
        << true << false << QByteArray("pipewire,pulse");
    QTest::newRow("nothing: PulseAudio's output waits silently for a server")
        << false << false << QByteArray("pulse");
}

void TestSoundOutputs::outputsFollowTheMachine()
{
    QFETCH(bool, pipeWire);
    QFETCH(bool, cards);
    QFETCH(QByteArray, outputs);
    // The braces fill the machine's facts in field order: PipeWire's presence first, then the
    // cards.
    QCOMPARE(player::soundOutputs({pipeWire, cards}), outputs);
}

// What a program started for another purpose is given of the names the
// players' streams carry: none of ours, all of the user's.
void TestSoundOutputs::othersGetNoneOfTheSoundNames_data()
{
    QTest::addColumn<QStringList>("given");    // NAME=VALUE
    QTest::addColumn<QStringList>("expected"); // what is left
    // These are the values the players' streams carry; PipeWire spells the icon key with a dash
    // where PulseAudio uses an underscore.
    const QString icon = QStringLiteral("PULSE_PROP_application.icon_name=tafsir-videos");
    const QString role = QStringLiteral("PULSE_PROP_media.role=video");
    const QString pipeWire =
        QStringLiteral("PIPEWIRE_PROPS={ application.icon-name = \"tafsir-videos\" }");
    const QString path = QStringLiteral("PATH=/usr/bin");
    QTest::newRow("ours, all removed")
        << QStringList{icon, role, pipeWire, path} << QStringList{path};
    // Only entries whose name and value are both ours go: the icon here is ours, while the user's
    // role and PipeWire properties differ from ours and stay.
    QTest::newRow("the user's own values kept")
        << QStringList{icon, QStringLiteral("PULSE_PROP_media.role=music"),
                       QStringLiteral("PIPEWIRE_PROPS={ media.role = Game }"), path}
        << QStringList{QStringLiteral("PIPEWIRE_PROPS={ media.role = Game }"), path,
                       QStringLiteral("PULSE_PROP_media.role=music")};
    QTest::newRow("none of them") << QStringList{path} << QStringList{path};
    // A variable whose name only resembles ours stays, even though its value holds our role text.
    QTest::newRow("a name alike kept")
        << QStringList{QStringLiteral("PULSE_PROP=media.role=video"), role}
        << QStringList{QStringLiteral("PULSE_PROP=media.role=video")};
}

void TestSoundOutputs::othersGetNoneOfTheSoundNames()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, expected);
    QProcessEnvironment environment;
    for (const QString &entry : std::as_const(given)) {
        // The split is at the first '=', so a value holding '=' of its own, like the
        // PIPEWIRE_PROPS entries, stays whole.
        const qsizetype equals = entry.indexOf(u'=');
        environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    QStringList left = player::withoutSoundIdentity(environment).toStringList();
    // The environment's list comes in no set order, so both sides are sorted before comparing.
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
}

QTEST_GUILESS_MAIN(TestSoundOutputs)
#include "tst_sound_outputs.moc"
