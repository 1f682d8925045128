/*
 * Tests the component model built on QObject. An owner keeps its own list of components, apart
 * from Qt parenthood, and tells itself and the components it already owns about each insertion and
 * removal. It frees what it owns last-created first, before it goes. The tests also cover
 * free-notification observers told when a watched component goes, published properties and methods
 * reached by case-insensitive name with argument conversion, and signals bound to handler methods
 * found by name. Part logs every event into g_heard, which the fixture clears, so each test
 * compares an exact sequence.
 */
#include "platform/core/Component.h"

#include <gtest/gtest.h>
#include <QFont>
#include <QPointer>
#include <QStringList>

using namespace qx;

namespace {

// Every event a component hears, as "<who>:<op>:<component name>".
QStringList g_heard;

// Part is both a component and an observer: its properties and invokable methods give the lookup
// tests something to find, and its notification and beforeDestruction overrides log into g_heard.
class Part : public QObject, public ComponentEvents {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QString ImeName READ imeName WRITE setImeName)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(int Tag READ tag WRITE setTag)
    Q_PROPERTY(QString Kind READ kind)

public:
    explicit Part(const QString& name, QObject* owner = nullptr)
    {
        setObjectName(name);
        // With an owner, setOwner puts the part on that owner's component list, which is what
        // produces the insert notices; without one the part stands alone.
        if (owner) setOwner(this, owner);
    }
    // Logged in the derived destructor body, which is why "deleted:" comes before the remove
    // notices in the expected lists.
    ~Part() override { g_heard << "deleted:" + objectName(); }

    QString caption() const { return m_caption; }
    void setCaption(const QString& c) { m_caption = c; }
    QString imeName() const { return m_ime; }
    void setImeName(const QString& v) { m_ime = v; }
    QFont font() const { return m_font; }
    void setFont(const QFont& f) { m_font = f; }
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }
    QString kind() const { return QStringLiteral("part"); }

    Q_INVOKABLE int Add(int a, int b) { return a + b; }
    // A non-const reference parameter, so invokeMethod must write the changed string back into the
    // caller's argument list.
    Q_INVOKABLE void Fill(QString& text) { text = QStringLiteral("filled"); }
    Q_INVOKABLE void Touch() { ++touched; }

    void notification(QObject* component, Operation operation) override
    {
        g_heard << QStringLiteral("%1:%2:%3")
                       .arg(objectName(), operation == Operation::Insert ? "insert" : "remove", nameOf(component));
    }
    void beforeDestruction() override
    {
        // isDestroying logs as 1 on the freeComponent path, and the owned components are listed to
        // show they still exist at this point.
        g_heard << QStringLiteral("before:%1:%2").arg(objectName()).arg(isDestroying(this));
        // Whatever it owns is still there while it says goodbye.
        for (QObject* c : components(this)) g_heard << "still:" + c->objectName();
    }

    int touched = 0;
    // Names are remembered at insertion: removed components may already be
    // half gone when the removal is told.
    static QString nameOf(QObject* c)
    {
        // A static map keyed by pointer: once a name is seen it is kept, so a later call on an
        // object whose name is now empty returns the remembered one.
        static QHash<QObject*, QString> names;
        if (!c->objectName().isEmpty()) names[c] = c->objectName();
        return names.value(c);
    }

private:
    QString m_caption, m_ime;
    QFont m_font;
    int m_tag = 0;
};

class ComponentModel : public ::testing::Test {
protected:
    // g_heard is global, so each test starts from an empty log.
    void SetUp() override { g_heard.clear(); }
};

QStringList names(const QList<QObject*>& objects)
{
    QStringList result;
    for (QObject* o : objects) result << o->objectName();
    return result;
}

}  // namespace

TEST_F(ComponentModel, OwnerListsItsComponentsInCreationOrderApartFromQtParents)
{
    Part form("frmMain");
    QObject panel;
    // Ownership needs no Qt parent, and giving a component a Qt parent elsewhere does not take it
    // off its owner's list, as edit shows.
    auto* dm = new Part("dmMain", &form);  // no Qt parent at all
    auto* edit = new Part("edCode", &form);
    edit->setParent(&panel);  // visual parent elsewhere
    auto* dialog = new Part("frmQuery", &form);

    EXPECT_EQ(names(components(&form)), QStringList({"dmMain", "edCode", "frmQuery"}));
    EXPECT_EQ(componentCount(&form), 3);
    EXPECT_EQ(ownerOf(edit), &form);
    // findComponent matches the name without regard to case and returns nullptr when nothing
    // matches.
    EXPECT_EQ(findComponent(&form, "EDCODE"), edit);
    EXPECT_EQ(findComponent(&form, "edMissing"), nullptr);

    // Moving to another owner takes it out of the first list.
    Part other("frmOther");
    // Moving a component to another owner takes it off the first list and appends it to the new
    // one.
    setOwner(dialog, &other);
    EXPECT_EQ(names(components(&form)), QStringList({"dmMain", "edCode"}));
    EXPECT_EQ(names(components(&other)), QStringList({"frmQuery"}));
    (void)dm;
}

TEST_F(ComponentModel, OwnerAndSiblingsHearArrivalsAndDepartures)
{
    Part form("frmMain");
    auto* first = new Part("dsMain", &form);
    auto* second = new Part("edCode", &form);
    // An insertion is told to the owner and then to each component already owned; the newcomer is
    // not told about itself.
    EXPECT_EQ(g_heard, QStringList({"frmMain:insert:dsMain", "frmMain:insert:edCode", "dsMain:insert:edCode"}));

    g_heard.clear();
    delete second;
    // On removal the same listeners hear it, owner first, after the destructor's own line.
    EXPECT_EQ(g_heard, QStringList({"deleted:edCode", "frmMain:remove:edCode", "dsMain:remove:edCode"}));
    EXPECT_EQ(names(components(&form)), QStringList({"dsMain"}));
    (void)first;
}

TEST_F(ComponentModel, FreeNotificationReachesObserversThatStillExist)
{
    auto* source = new Part("dsMain");
    auto* grid = new Part("gdHead");
    auto* gone = new Part("edGone");
    // freeNotification makes grid and gone observers of source without any ownership; registering
    // the same pair twice still yields one notice.
    freeNotification(source, grid);
    freeNotification(source, gone);
    freeNotification(source, grid);  // asked twice, told once
    // Deleting an observer takes it off source's list, so freeing source tells only grid.
    delete gone;
    g_heard.clear();
    freeComponent(source);
    // freeComponent runs beforeDestruction with isDestroying true, then the destructor, then tells
    // the observer that remains.
    EXPECT_EQ(g_heard, QStringList({"before:dsMain:1", "deleted:dsMain", "gdHead:remove:dsMain"}));

    auto* again = new Part("dsAgain");
    freeNotification(again, grid);
    // removeFreeNotification undoes the registration, so the plain delete below tells nobody and
    // logs no "before:" entry.
    removeFreeNotification(again, grid);
    g_heard.clear();
    delete again;
    EXPECT_EQ(g_heard, QStringList({"deleted:dsAgain"}));
    delete grid;
}

TEST_F(ComponentModel, FreeingAnOwnerFreesWhatItOwnsLastFirstWhileItIsWhole)
{
    auto* form = new Part("frmMain");
    QPointer<Part> dm = new Part("dmMain", form);
    QPointer<Part> dialog = new Part("frmQuery", form);
    g_heard.clear();
    freeComponent(form);
    // The owner's beforeDestruction runs first with all its components intact, then each component
    // is freed last-created first with its own beforeDestruction, and the owner's destructor line
    // comes last.
    EXPECT_EQ(g_heard, QStringList({"before:frmMain:1", "still:dmMain", "still:frmQuery", "before:frmQuery:1",
                                    "deleted:frmQuery", "before:dmMain:1", "deleted:dmMain", "deleted:frmMain"}));
    EXPECT_TRUE(dm.isNull());
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(ComponentModel, OwnerDeletedDirectlyStillFreesWhatItOwns)
{
    auto* form = new Part("frmMain");
    QPointer<Part> dm = new Part("dmMain", form);
    // Deleting the owner without freeComponent still destroys what it owns, after the owner's own
    // destructor line; only the deletion lines are compared.
    delete form;
    EXPECT_TRUE(dm.isNull());
    EXPECT_EQ(g_heard.filter("deleted:"), QStringList({"deleted:frmMain", "deleted:dmMain"}));
}

TEST_F(ComponentModel, PublishedPropertiesByNameAndType)
{
    Part part("edCode");
    struct Case {
        const char* name;
        QMetaType type;
        bool expected;
    };
    // Property lookup ignores case and also checks the type, so Font asked for as QString fails;
    // Name is found though Part declares no such property, and setting it changes the object name.
    const Case cases[] = {
        {"ImeName", QMetaType::fromType<QString>(), true}, {"imename", QMetaType::fromType<QString>(), true},
        {"Font", QMetaType::fromType<QFont>(), true},      {"Font", QMetaType::fromType<QString>(), false},
        {"Hint", QMetaType::fromType<QString>(), false},   {"Name", QMetaType::fromType<QString>(), true},
    };
    for (const Case& c : cases) EXPECT_EQ(hasProperty(&part, c.name, c.type), c.expected) << c.name;

    EXPECT_TRUE(setProperty(&part, "caption", QString("代码")));
    EXPECT_EQ(part.caption(), QString("代码"));
    EXPECT_TRUE(setProperty(&part, "Tag", QString("42")));  // converted to the property's type
    EXPECT_EQ(part.tag(), 42);
    EXPECT_FALSE(setProperty(&part, "Tag", QString("forty")));  // does not convert
    EXPECT_EQ(part.tag(), 42);
    EXPECT_FALSE(setProperty(&part, "Kind", QString("x")));  // read-only
    EXPECT_FALSE(setProperty(&part, "Missing", 1));
    EXPECT_TRUE(setProperty(&part, "Name", QString("edOther")));
    EXPECT_EQ(part.objectName(), QString("edOther"));
    // getProperty ignores case and returns an invalid QVariant for an unknown name.
    EXPECT_EQ(getProperty(&part, "KIND").toString(), QString("part"));
    EXPECT_FALSE(getProperty(&part, "Missing").isValid());
}

TEST_F(ComponentModel, PublishedMethodsAreCalledByName)
{
    Part part("edCode");
    // The string "2" is converted to Add's int parameter; a wrong argument count or strings that
    // are not numbers make invokeMethod return false.
    QVariantList args{QString("2"), 3};
    QVariant result;
    ASSERT_TRUE(invokeMethod(&part, "add", args, &result));
    EXPECT_EQ(result.toInt(), 5);

    QVariantList out{QString()};
    ASSERT_TRUE(invokeMethod(&part, "Fill", out));
    EXPECT_EQ(out[0].toString(), QString("filled"));  // reference parameter written back

    // A method with no parameters can be called with no arguments, by a name in any letter case.
    EXPECT_TRUE(invokeMethod(&part, "TOUCH"));
    EXPECT_EQ(part.touched, 1);
    EXPECT_TRUE(hasMethod(&part, "touch"));

    QVariantList wrongCount{1};
    EXPECT_FALSE(invokeMethod(&part, "Add", wrongCount));
    QVariantList notNumbers{QString("a"), QString("b")};
    EXPECT_FALSE(invokeMethod(&part, "Add", notNumbers));
    EXPECT_FALSE(invokeMethod(&part, "Missing"));
    EXPECT_FALSE(hasMethod(&part, "deleteLater2"));
}

namespace {

// Signals with no arguments, with values, and with an int reference, one for each kind of binding
// tested.
class Button : public QObject {
    Q_OBJECT
public:
    explicit Button(const QString& name) { setObjectName(name); }
signals:
    void clicked();
    void valueChanged(int value, const QString& text);
    void keyDown(int& key);
};

// Handler names are the emitter's object name plus an event suffix; handlers take the sender first
// and then leading signal arguments, or nothing at all.
class HandlerForm : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void btnOkClick(QObject* Sender) { calls << "click:" + Sender->objectName(); }
    Q_INVOKABLE void edAmountChange(QObject* Sender, int value)
    {
        calls << QString("change:%1:%2").arg(Sender->objectName()).arg(value);
    }
    Q_INVOKABLE void Refresh() { calls << "refresh"; }
    Q_INVOKABLE void edCodeKeyDown(QObject*, int& key)
    {
        if (key == 13) key = 9;
    }
    QStringList calls;
};

}  // namespace

TEST_F(ComponentModel, HandlersBindByNameWithOrWithoutTheSender)
{
    Button ok("btnOk"), amount("edAmount"), code("edCode"), other("btnOther");
    HandlerForm form;
    // The handler name is built from the emitter's name and the suffix (btnOk plus Click gives
    // btnOkClick); valueChanged's int reaches edAmountChange while its trailing QString is
    // dropped.
    EXPECT_TRUE(bindHandlerByName(&ok, "clicked", "Click", &form));
    EXPECT_TRUE(bindHandlerByName(&amount, "valueChanged", "Change", &form));
    // bindHandler takes an explicit signal signature and handler name, and the name matches
    // without regard to case (refresh finds Refresh).
    EXPECT_TRUE(bindHandler(&other, "clicked()", &form, "refresh"));
    EXPECT_TRUE(bindHandlerByName(&code, "keyDown", "KeyDown", &form));
    EXPECT_FALSE(bindHandlerByName(&other, "clicked", "Click", &form));  // no btnOtherClick
    EXPECT_FALSE(bindHandler(&ok, "clicked", &form, "edAmountChange"));  // clicked carries no int

    emit ok.clicked();
    emit amount.valueChanged(7, "seven");
    emit other.clicked();
    EXPECT_EQ(form.calls, QStringList({"click:btnOk", "change:edAmount:7", "refresh"}));

    // The int reference lets the handler turn 13 into 9 in the emitter's own variable.
    int key = 13;
    emit code.keyDown(key);
    EXPECT_EQ(key, 9);  // the handler changed the emitter's variable
}

namespace {
// Kept global so the log outlives the form that writes to it.
QStringList g_clickLog;
class LoggingForm : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void btnOkClick() { g_clickLog << "click"; }
};
}  // namespace

TEST_F(ComponentModel, BindingEndsWithTheHandlerObject)
{
    g_clickLog.clear();
    Button ok("btnOk");
    auto* form = new LoggingForm;
    ASSERT_TRUE(bindHandlerByName(&ok, "clicked", "Click", form));
    emit ok.clicked();
    // Deleting the form ends the binding, so the log keeps a single entry.
    delete form;
    emit ok.clicked();  // must not reach the freed form
    EXPECT_EQ(g_clickLog, QStringList({"click"}));
}

#include "ComponentTest.moc"
