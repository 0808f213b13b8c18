// The plugin's spine through the built library, as the host loads it, on a real GL context.
#include <gtest/gtest.h>

#include "real/real_gl.h"
#include "shared/spine_checks.h"

namespace {

using realgl::RealGlTest;

std::vector<unsigned char> untouchedProbe() {
    return std::vector<unsigned char>(realgl::kProbeBytes, 0xFF);
}

// The failure text in a 0xFF-filled probe, and nothing after it.
std::vector<unsigned char> probeWithFailureText() {
    std::vector<unsigned char> expected = untouchedProbe();
    std::memcpy(expected.data(), spine::kPrepareFailureText.data(), spine::kPrepareFailureText.size());
    return expected;
}

using PluginSpine = RealGlTest;

TEST_F(PluginSpine, QueryDescribesThePlugin) {
    spine::expectQueryAnswer(realgl::host().query());
}

TEST_F(PluginSpine, InitHandsOutOneObjectWithOneTable) {
    spine::expectStableInit(realgl::host().init());
}

// The error text is state of the loaded library that only a failed Prepare sets, so its whole life is
// walked in order here: untouched at start, the failure text after a Prepare without a context (once, not
// once per failure), and kept after a successful Prepare.
TEST_F(PluginSpine, ErrorTextFollowsPrepareOutcomes) {
    EXPECT_EQ(untouchedProbe(), realgl::errorTextBeforePrepare());
    EXPECT_EQ(untouchedProbe(), realgl::errorTextAfterFirstPrepare());

    kestrano::Plugin* plugin = realgl::host().plugin();
    {
        realgl::ContextReleased noContext;
        EXPECT_EQ(0, plugin->ops->Prepare(plugin));
        EXPECT_EQ(probeWithFailureText(), realgl::probeErrorText());
        EXPECT_EQ(0, plugin->ops->Prepare(plugin));
        EXPECT_EQ(probeWithFailureText(), realgl::probeErrorText());
    }
    EXPECT_EQ(1, plugin->ops->Prepare(plugin));
    EXPECT_EQ(probeWithFailureText(), realgl::probeErrorText());
}

TEST_F(PluginSpine, RegistersWithoutAContext) {
    refhost::Registry registry;
    kestrano::Plugin* plugin = realgl::host().plugin();
    {
        realgl::ContextReleased noContext;
        EXPECT_EQ(1, plugin->ops->RegisterCommands(plugin, registry.object()));
    }
    spine::expectVocabularyPrologue(registry);
    EXPECT_EQ(std::vector<std::string>{}, registry.violations());
}

TEST_F(PluginSpine, RegistrationIsTheSameEveryTime) {
    refhost::Registry again;
    kestrano::Plugin* plugin = realgl::host().plugin();
    EXPECT_EQ(1, plugin->ops->RegisterCommands(plugin, again.object()));
    EXPECT_EQ(vocabulary::recordedEvents(realgl::host().registry()), vocabulary::recordedEvents(again));
}

// The host calls these positions on occasions of its own, with or without arguments; none of them may
// disturb the error text, the registration or the entry points Prepare found.
TEST_F(PluginSpine, IgnoredPositionsChangeNothing) {
    kestrano::Plugin* plugin = realgl::host().plugin();
    const std::vector<unsigned char> errorText = realgl::probeErrorText();
    const std::vector<std::string> registration = vocabulary::recordedEvents(realgl::host().registry());
    for (int position : spine::kIgnoredPositions) {
        for (bool withArguments : {false, true}) {
            SCOPED_TRACE("position " + std::to_string(position) + (withArguments ? " with" : " without") +
                         " arguments");
            spine::callIgnoredPosition(plugin, position, withArguments);
            EXPECT_EQ(errorText, realgl::probeErrorText());
            refhost::Registry registry;
            EXPECT_EQ(1, plugin->ops->RegisterCommands(plugin, registry.object()));
            EXPECT_EQ(registration, vocabulary::recordedEvents(registry));
            EXPECT_EQ(1, plugin->ops->Prepare(plugin));
        }
    }
}

}  // namespace
