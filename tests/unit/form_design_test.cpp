// The design table that both backends build their window from.
#include "form_design.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fakes.h"
#include "main_form.h"

namespace dunmoral {
namespace {

TEST(FormDesign, EveryDesignedControlHasAModelAndAKnownParent) {
    testing::FakeServices fake;
    TApplication application;
    TMainForm form(fake.services, application, {});
    std::set<std::string_view> names;
    for (const ControlDesign& design : MainFormControls()) {
        SCOPED_TRACE(std::string(design.name));
        EXPECT_NE(form.ControlByName(design.name), nullptr);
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
    const ControlDesign* myName = nullptr;
    const ControlDesign* autor = nullptr;
    for (const ControlDesign& design : MainFormControls()) {
        if (design.name == "MyName") myName = &design;
        if (design.name == "AutorVal") autor = &design;
    }
    ASSERT_TRUE(myName && autor);
    const Rect wide = AutoSizedLabel(*myName, 100);
    EXPECT_EQ(wide.left + wide.width, 121);
    EXPECT_LT(wide.left, 79);
    const Rect value = AutoSizedLabel(*autor, 100);
    EXPECT_EQ(value.left, 144);
}

TEST(FormDesign, ScalesToTheScreenDensity) {
    EXPECT_EQ(ScaleToDpi(599, 96), 599);
    EXPECT_EQ(ScaleToDpi(599, 144), 899);  // 898.5 rounds up
    EXPECT_EQ(ScaleToDpi(288, 120), 360);
    EXPECT_EQ(ScaleToDpi(-11, 192), -22);
}

}  // namespace
}  // namespace dunmoral
