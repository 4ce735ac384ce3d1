// Which scene graph the program picks for a machine's OpenGL and the user's own Qt variables.
#include <gtest/gtest.h>

#include "app/renderer_choice.h"

namespace {

using ovelle::choose_renderer;

// An OpenGL renderer name and extra variables, with the choice they must lead to. by_user says
// whether the variables decided it, and line is compared word for word.
struct Case {
    const char* gl_renderer;
    std::vector<std::pair<const char*, const char*>> env;
    bool software;
    bool by_user;
    const char* line;
};

// GoogleTest finds this by argument type and uses it to show the parameter, so a failing case
// names its renderer and variables.
void PrintTo(const Case& c, std::ostream* out) {
    *out << '"' << c.gl_renderer << '"';
    for (const auto& [name, value] : c.env) *out << ' ' << name << '=' << value;
}

class RendererChoiceTest : public ::testing::TestWithParam<Case> {};

TEST_P(RendererChoiceTest, FitsTheMachineUnlessTheUserSaysOtherwise) {
    const Case& c = GetParam();
    QProcessEnvironment env;
    // DISPLAY is there in each case to show that an unrelated variable does not count as the
    // user's choice.
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    for (const auto& [name, value] : c.env) env.insert(name, value);
    const auto choice = choose_renderer(QString::fromUtf8(c.gl_renderer), env);
    EXPECT_EQ(choice.software, c.software);
    EXPECT_EQ(choice.by_user, c.by_user);
    EXPECT_EQ(choice.line.toStdString(), c.line);
    // Asked with the variables alone, without a renderer name, the answer must agree with the
    // by_user of the full choice.
    EXPECT_EQ(ovelle::renderer_set_by_user(env), c.by_user);
}

// A hardware renderer's name, with none of the words that mark a software one.
constexpr const char* GPU = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";

// The software rows show that a known word is enough wherever it stands: the ANGLE name also
// mentions Vulkan, yet SwiftShader decides. "Software Rasterizer" is reported under the short name
// swrast. The user's variables override the machine in both directions, software on a GPU and
// OpenGL on llvmpipe, and the line then quotes the variable instead of the renderer. With both
// variables set, QT_QUICK_BACKEND=software wins over QSG_RHI_BACKEND=opengl.
INSTANTIATE_TEST_SUITE_P(
    Renderers, RendererChoiceTest,
    ::testing::Values(
        Case{"llvmpipe (LLVM 15.0.6, 256 bits)", {}, true, false, "Rendering: software (llvmpipe)"},
        Case{"softpipe", {}, true, false, "Rendering: software (softpipe)"},
        Case{"Mesa X11 swrast", {}, true, false, "Rendering: software (swrast)"},
        Case{"Software Rasterizer", {}, true, false, "Rendering: software (swrast)"},
        Case{"Google SwiftShader", {}, true, false, "Rendering: software (SwiftShader)"},
        Case{"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)",
             {},
             true,
             false,
             "Rendering: software (SwiftShader)"},
        Case{GPU, {}, false, false, "Rendering: OpenGL (Mesa Intel(R) UHD Graphics 620 (KBL GT2))"},
        Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2",
             {},
             false,
             false,
             "Rendering: OpenGL (NVIDIA GeForce RTX 3060/PCIe/SSE2)"},
        Case{"", {}, true, false, "Rendering: software (no OpenGL)"},
        Case{"llvmpipe (LLVM 15.0.6, 256 bits)",
             {{"QT_QUICK_BACKEND", ""}, {"QSG_RHI_BACKEND", ""}},
             true,
             false,
             "Rendering: software (llvmpipe)"},
        Case{GPU,
             {{"QT_QUICK_BACKEND", "software"}},
             true,
             true,
             "Rendering: software (QT_QUICK_BACKEND=software)"},
        Case{"llvmpipe (LLVM 15.0.6, 256 bits)",
             {{"QSG_RHI_BACKEND", "opengl"}},
             false,
             true,
             "Rendering: OpenGL (QSG_RHI_BACKEND=opengl)"},
        Case{"",
             {{"QSG_RHI_BACKEND", "vulkan"}},
             false,
             true,
             "Rendering: vulkan (QSG_RHI_BACKEND=vulkan)"},
        Case{"llvmpipe (LLVM 15.0.6, 256 bits)",
             {{"QT_QUICK_BACKEND", "software"}, {"QSG_RHI_BACKEND", "opengl"}},
             true,
             true,
             "Rendering: software (QT_QUICK_BACKEND=software)"}));

}  // namespace
