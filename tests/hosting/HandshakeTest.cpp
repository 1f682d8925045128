/*
 * Tests the version handshake that a controller runs in Initialize against its work centre. Only a
 * work centre that answers DependencyVersion with 8000 is accepted. For each rejected work centre
 * the first test checks three things: the thrown qx::Exception text, the message boxes the
 * scripted presenter recorded, and that the form was made but sends no notifications. The second
 * test shows that a rejected form which closes itself is released, and that the controller then
 * forgets it.
 */
#include "HostingFixture.h"

#include "platform/core/Exception.h"

namespace {

const QString kProgramTooOld = "This program's version is too old, please update.";
const QString kHostTooOld = "OstrelWorkCenter version too old,please update.";
// The expected error for every rejected case starts with this text and goes on with the specific
// reason, or with the work centre's own dispatch failure.
const QString kCheckFailed = "OstrelWorkCenter version too old,please update!";

// The message a failed automation call on value gives.
QString dispatchFailure(const qx::Variant& value)
{
    try {
        // Returns the text of the exception, or empty if the call succeeds.
        qx::oleInvoke(value, "DependencyVersion");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

using Handshake = HostingTest;

TEST_F(Handshake, OnlyVersion8000IsAccepted)
{
    // A default Variant holds no dispatch object.
    const qx::Variant emptyCenter;
    const qx::Variant noVersion{qx::DispatchPtr(std::make_shared<ObjectWithoutVersion>())};
    // Both failures are part of expected errors below. An empty text would let those cases match
    // on the prefix alone.
    ASSERT_FALSE(dispatchFailure(emptyCenter).isEmpty());
    ASSERT_FALSE(dispatchFailure(noVersion).isEmpty());

    struct Case {
        const char* what;
        qx::Variant workCenter;
        QStringList boxes;
        QString error;
    };
    const Case cases[] = {
        {"newer host",
         qx::DispatchPtr(std::make_shared<VersionedWorkCenter>(8001)),
         {kProgramTooOld, kCheckFailed},
         kCheckFailed + kProgramTooOld},
        {"older host",
         qx::DispatchPtr(std::make_shared<VersionedWorkCenter>(7999)),
         {kHostTooOld, kCheckFailed},
         kCheckFailed + kHostTooOld},
        {"no work centre", emptyCenter, {kCheckFailed}, kCheckFailed + dispatchFailure(emptyCenter)},
        {"no DependencyVersion", noVersion, {kCheckFailed}, kCheckFailed + dispatchFailure(noVersion)},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty presenter and log, so it sees only its own boxes and
        // codes.
        presenter->clear();
        codes.clear();
        auto controller = newController(c.workCenter);
        QString error;
        try {
            controller->Initialize(login());
        } catch (const qx::Exception& e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(presenter->messageTexts(), c.boxes) << c.what;
        // The form was made but neither announced nor hooked.
        EXPECT_FALSE(controller->IsFormEmpty()) << c.what;
        // If the controller had hooked the form, showing it would send notifications. The empty
        // log below proves it did not.
        controller->SetVisible(true);
        EXPECT_TRUE(codes.isEmpty()) << c.what;
    }
}

TEST_F(Handshake, AnUnhookedFormThatClosesItselfIsForgotten)
{
    // 7000 is below 8000, so Initialize throws.
    auto controller = newController(7000);
    EXPECT_THROW(controller->Initialize(login()), qx::Exception);
    // The form's constructor sets last, so this is the form the failed Initialize made. The
    // QPointer turns null once that form is deleted.
    QPointer<HostTestForm> form = HostTestForm::last;
    ASSERT_FALSE(form.isNull());
    form->close();
    // Runs the queued release of the closed form.
    processEvents();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(controller->IsFormEmpty());
    EXPECT_EQ(controller->GetHandle(), qx::WindowHandle(0));
    // Destroying the controller must send no notification for a form that is already gone.
    controller.reset();  // nothing left to free
    EXPECT_TRUE(codes.isEmpty());
}
