#pragma once
// The demo login as the screen makes it, for the data module tests that run
// over the suite's real services: the suite's classes registered, the work
// centre connected as ADMIN to company DEMO, the form's brokers over it, and
// a data module connected through those brokers. Kept apart from
// DataModuleFixture.h because only the test programs linked with the suite
// and the brokers can use it.

#include "DataModuleFixture.h"

#include <gtest/gtest.h>
#include <QObject>

class TBrokers;
class TdmRadical;

namespace datatest {

// The suite's dialogs need a widget application.
void ensureGuiApplication();

struct SuiteLogin {
    Variant workCenter;
    TBrokers* brokers = nullptr;  // owned by the form

    // The work centre's Connect and the form's brokers over it (program
    // "kpvi42"); the brokers belong to the form.
    ::testing::AssertionResult connectBrokers(QObject& form);
    // The data module's ConnectServer through the brokers, on the demo
    // company's date format (1, "/").
    ::testing::AssertionResult connectDataModule(TdmRadical& dm, TestHost& host);
};

}  // namespace datatest
