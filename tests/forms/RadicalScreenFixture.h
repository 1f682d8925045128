#pragma once
// The fixture of the radical form tests that need no data module: a hosted
// test screen made afresh for each test, and a scripted presenter that
// records the messages it shows.

#include "RadicalTestScreen.h"

#include "platform/core/Component.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>
#include <QPointer>

class RadicalScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureRadicalTestApplication(); }
    void SetUp() override { form = CreateForm<TfrmRadicalTest>(false); }
    void TearDown() override
    {
        if (form) qx::freeComponent(form.data());
    }

    qx::ScopedScriptedPresenter presenter;
    QPointer<TfrmRadicalTest> form;
};
