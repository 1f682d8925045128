#pragma once
// What the controller tests share: the export of the module library they run
// in (found through dlopen as the shell finds it), a small screen class
// registered in that library, work centres that
// answer the version handshake, a scripted presenter and a log of the
// notifications the controller sends.

#include "forms/framework/RadicalCF.h"
#include "hosting/DLLFunc.h"
#include "platform/core/Dispatch.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>
#include <QPointer>

#include <memory>

// The screen the tests register. Counts how often its own handlers run
// (static counters survive the form) and the masks its commands were given.
class HostTestForm : public TfrmRadical {
public:
    HostTestForm();

    static inline QPointer<HostTestForm> last;
    static inline bool acceptInitialisation = true;
    static inline int ownShows = 0;
    static inline int ownCloses = 0;
    static inline int ownDestroys = 0;
    static void resetCounters();

    QList<quint16> masksAtUpdate;

    void UpdateCommandStates() override;
    bool InitializeForm(const qx::Variant& Params) override;

protected:
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, qx::CloseAction& Action) override;
};

// A work centre answering DependencyVersion with a chosen number.
class VersionedWorkCenter : public qx::DispatchObject {
public:
    explicit VersionedWorkCenter(int version);
};

// An automation object that has no DependencyVersion.
class ObjectWithoutVersion : public qx::DispatchObject {
public:
    ObjectWithoutVersion();
};

using GetControllerFunc = TDLLBaseController* (*)();

// The folder of the built programs and libraries.
QString binDir();

class HostingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The export as the shell finds it.
    static GetControllerFunc exportedGetController();
    static QString libraryPath();

    // A controller from the export with the given work centre and this
    // fixture's notification log.
    std::unique_ptr<TDLLBaseController> newController(const qx::Variant& workCenter);
    std::unique_ptr<TDLLBaseController> newController(int hostVersion = 8000);
    // The login array the shell passes; without the extra element on request.
    static qx::Variant login(bool withExtra = true);
    static void processEvents();

    QList<int> codes;
    qx::ScopedScriptedPresenter presenter;

private:
    TfrmRadicalClass m_savedFormClass = nullptr;
};
