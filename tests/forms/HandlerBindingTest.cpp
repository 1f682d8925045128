// Binding a control's event to a handler by name: a handler that exists is
// bound, one that does not (renamed or removed) ends the binding with an
// error that names it, instead of leaving the control silently dead.

#include "forms/framework/HandlerBinding.h"

#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// A form with one published handler.
class HandlerForm : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void btnSaveClick() { ++calls; }
    int calls = 0;
};

struct Case {
    const char* what;
    std::function<void(QObject& component, HandlerForm& target)> bind;
    const char* missing;  // the handler the error names; nullptr when bound
};

TEST(HandlerBinding, BindsAnExistingHandlerAndReportsAMissingOneByName)
{
    const Case cases[] = {
        {"handler by its name",
         [](QObject& c, HandlerForm& t) { BindHandler(&c, "objectNameChanged", &t, QStringLiteral("btnSaveClick")); },
         nullptr},
        {"renamed handler",
         [](QObject& c, HandlerForm& t) { BindHandler(&c, "objectNameChanged", &t, QStringLiteral("btnOKClick")); },
         "btnOKClick"},
        {"handler named after the component",
         [](QObject& c, HandlerForm& t) { BindHandlerByName(&c, "objectNameChanged", QStringLiteral("Click"), &t); },
         "tmRefreshClick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QObject component;
        component.setObjectName(QStringLiteral("tmRefresh"));
        HandlerForm target;
        if (!c.missing) {
            EXPECT_NO_THROW(c.bind(component, target));
            component.setObjectName(QStringLiteral("tmRenamed"));
            EXPECT_EQ(target.calls, 1) << "the bound handler runs on the event";
            continue;
        }
        try {
            c.bind(component, target);
            ADD_FAILURE() << "a missing handler was bound silently";
        } catch (const std::logic_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(c.missing), std::string::npos) << text;
            EXPECT_NE(text.find("tmRefresh"), std::string::npos) << text;
        }
    }
}

}  // namespace

#include "HandlerBindingTest.moc"
