// The design table that both backends build their window from.
#include "form_design.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fakes.h"
#include "main_form.h"

namespace dunmoral {
namespace {

// Checks the design table as data and then what is derived from it: the form's models, label
// sizes, scaled positions and the tab order. The form is built on fake services, so no real window
// is needed. Table order matters, because a parent's name has to be collected before a child
// refers to it. The geometry tests look designs up by name and compare them with fixed pixel
// values.
TEST(FormDesign, EveryDesignedControlHasAModelAndAKnownParent) {
    testing::FakeServices fake;
    TApplication application;
    TMainForm form(fake.services, application, {});
    std::set<std::string_view> names;
    std::set<const TControl*> models;
    for (const ControlDesign& design : MainFormControls()) {
        SCOPED_TRACE(std::string(design.name));
        const TControl* model = form.ControlByName(design.name);
        EXPECT_NE(model, nullptr);
        // The insert reports false for a pointer already in the set, which catches two design
        // names mapped to the same model.
        EXPECT_TRUE(models.insert(model).second) << "each control has a model of its own";
        EXPECT_TRUE(names.insert(design.name).second) << "names are unique";
        if (!design.parent.empty()) {
            EXPECT_TRUE(names.count(design.parent)) << "a parent is created before its children";
        }
    }
    EXPECT_EQ(form.ControlByName("NoSuchControl"), nullptr);
}

TEST(FormDesign, ModelsStartWithTheDesign) {
    testing::FakeServices fake;
    TApplication application;
    FormSettings batch;
    // The platform setting picks the example texts, so both values are set explicitly and the test
    // gives the same result on every system.
    batch.platform.batchExample = true;
    TMainForm form(fake.services, application, batch);
    EXPECT_EQ(form.Text(), "wait for program terminating");
    EXPECT_EQ(form.Hinweis.Text(), "waiting for input");
    EXPECT_EQ(form.Label1.Text(), "for use in Windows batches");
    EXPECT_EQ(form.Label3.Text(), "start /wait");
    EXPECT_FALSE(form.Warten.Enabled());
    EXPECT_FALSE(form.Timer.Enabled());
    EXPECT_EQ(form.Timer.Interval(), 50);

    FormSettings shell;
    shell.platform.batchExample = false;
    TMainForm shellForm(fake.services, application, shell);
    EXPECT_EQ(shellForm.Label1.Text(), "for use in shell scripts");
    EXPECT_EQ(shellForm.Label3.Text(), "") << "a shell runs the bare name";
}

TEST(FormDesign, RightAlignedLabelsGrowToTheLeft) {
    const ControlDesign* myName = DesignNamed("MyName");
    const ControlDesign* autor = DesignNamed("AutorVal");
    ASSERT_TRUE(myName && autor);
    // Growth keeps the right edge at 121 and moves the left one: at width 100 the label would
    // start at 21. The left-aligned value label below keeps its left edge at 144 instead.
    const Rect wide = AutoSizedLabel(*myName, 100);
    EXPECT_EQ(wide.left + wide.width, 121);
    EXPECT_LT(wide.left, 79);
    const Rect value = AutoSizedLabel(*autor, 100);
    EXPECT_EQ(value.left, 144);
}

TEST(FormDesign, ScalesToTheScreenDensity) {
    // 96 dpi is the design's own density, so sizes pass unchanged there; others are multiplied by
    // dpi / 96, as in 288 * 120 / 96 = 360. Negative sizes keep their sign.
    EXPECT_EQ(ScaleToDpi(599, 96), 599);
    EXPECT_EQ(ScaleToDpi(599, 144), 899);  // 898.5 rounds up
    EXPECT_EQ(ScaleToDpi(288, 120), 360);
    EXPECT_EQ(ScaleToDpi(-11, 192), -22);
}

TEST(FormDesign, PlacesControlsInTheirParentOrInTheForm) {
    const ControlDesign* appName = DesignNamed("AppName");
    const ControlDesign* warten = DesignNamed("Warten");
    // The cases bind references to these designs, so a missing name has to stop the test before
    // the pointers are dereferenced.
    ASSERT_TRUE(appName && warten);
    struct Case {
        const char* name;
        const ControlDesign& design;
        int dpi;
        Origin origin;
        Rect expected;
    };
    // The box sits at 8, 20, which turns the field's 136, 24 into 144, 44 when measured from the
    // form. A control without a parent gets no such offset and is only scaled.
    const Case cases[] = {
        {"in the group box", *appName, 96, Origin::Parent, {136, 24, 433, 21}},
        {"in the form, by the group box's place", *appName, 96, Origin::Form, {144, 44, 433, 21}},
        // The sum is scaled, not its parts: at 110 dpi the box's top (20) and the field's (24)
        // would round to 23 + 28, their sum 44 rounds to 50.
        {"in the form at 110 dpi", *appName, 110, Origin::Form, {165, 50, 496, 24}},
        {"a control of the form itself", *warten, 144, Origin::Parent, {216, 126, 146, 38}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlDesign placed = PlacedDesign(c.design, c.dpi, c.origin);
        EXPECT_EQ(placed.left, c.expected.left);
        EXPECT_EQ(placed.top, c.expected.top);
        EXPECT_EQ(placed.width, c.expected.width);
        EXPECT_EQ(placed.height, c.expected.height);
        EXPECT_EQ(placed.name, c.design.name) << "the rest of the design is kept";
    }
}

// The group box takes no tab stop itself; only the field inside it does. The whole list is
// compared, so adding a tab stop or reordering the table's stops must be matched here.
TEST(FormDesign, TabVisitsTheGroupBoxsFieldThenTheButtons) {
    const std::vector<std::string_view> expected{"AppName", "Warten", "Capture"};
    EXPECT_EQ(TabOrder(), expected);
}

}  // namespace
}  // namespace dunmoral
