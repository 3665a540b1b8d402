/*
 * Checks the order in which program parts start and end. StartupSequence is driven with steps that
 * write to a log or a counter, so each test compares the whole course of events, including
 * repeated calls and a step that throws. Application is checked for destroying the objects it owns
 * in reverse order, even after one was deleted elsewhere.
 */
#include "frame/application.h"
#include "frame/startup.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using frame::StartupSequence;

// The steps keep a reference to log, so the caller's list must outlive the sequence. B gets an
// empty finaliser on purpose: it must count as running yet be skipped when finalising.
StartupSequence recordingSequence(QStringList& log, const QString& failing = {}) {
    StartupSequence sequence;
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        sequence.add({name,
                      [&log, name, failing] {
                          // Throws before logging, so a failed step leaves no "init" entry.
                          if (name == failing)
                              throw std::runtime_error("init failed");
                          log << QStringLiteral("init ") + name;
                      },
                      name == QLatin1String("B") ? std::function<void()>()
                                                 : [&log, name] { log << QStringLiteral("fini ") + name; }});
    }
    return sequence;
}

TEST(StartupSequence, RunsEachInitOnceInOrderAndFinalisesInReverse) {
    QStringList log;
    StartupSequence sequence = recordingSequence(log);
    sequence.initialize();
    // The second call must run nothing again; the same holds for the second finalize.
    sequence.initialize();
    EXPECT_EQ(sequence.running(), QStringList({"A", "B", "C"}));
    sequence.finalize();
    sequence.finalize();
    EXPECT_EQ(log, QStringList({"init A", "init B", "init C", "fini C", "fini A"}));
    EXPECT_TRUE(sequence.running().isEmpty());
}

TEST(StartupSequence, FailingInitFinalisesWhatRanAndRaises) {
    QStringList log;
    StartupSequence sequence = recordingSequence(log, QStringLiteral("C"));
    EXPECT_THROW(sequence.initialize(), std::runtime_error);
    // C never finished its init, so its finaliser must not run. B has none, which leaves "fini A".
    EXPECT_EQ(log, QStringList({"init A", "init B", "fini A"}));
    EXPECT_TRUE(sequence.running().isEmpty());
}

struct ModuleStep {
    const char* name;
    void (*init)();
    void (*fini)();
};

// Global because the steps are plain function pointers, and only lambdas without captures convert
// to those.
int moduleInits = 0;

TEST(StartupSequence, TakesAModulesOwnStepList) {
    static const ModuleStep steps[] = {{"Json", [] { ++moduleInits; }, nullptr},
                                       {"Soap", [] { moduleInits += 10; },
                                        [] {
                                            moduleInits = 0;
                                        }}};
    StartupSequence sequence;
    sequence.addAll(steps);
    sequence.initialize();
    // 1 from Json plus 10 from Soap; a step skipped or run twice would give another sum.
    EXPECT_EQ(moduleInits, 11);
    EXPECT_EQ(sequence.running(), QStringList({"Json", "Soap"}));
    sequence.finalize();
    EXPECT_EQ(moduleInits, 0);
}

TEST(Application, DestroysWhatItStillOwnsNewestFirst) {
    QStringList destroyed;
    // Declared after destroyed, so the list still exists when the application goes away.
    frame::Application application;
    QObject* gone = nullptr;
    for (const char* name : {"first", "second", "third"}) {
        QObject* object = application.own(new QObject);
        object->setObjectName(QString::fromLatin1(name));
        QObject::connect(object, &QObject::destroyed,
                         [&destroyed](QObject* o) { destroyed << o->objectName(); });
        if (QLatin1String(name) == QLatin1String("second"))
            gone = object;
    }
    delete gone;
    EXPECT_EQ(application.components().size(), 2u);
    application.destroyComponents();
    // "second" comes first because the test deleted it; the remaining two follow newest first.
    EXPECT_EQ(destroyed, QStringList({"second", "third", "first"}));
    EXPECT_TRUE(application.components().empty());
}

} // namespace
