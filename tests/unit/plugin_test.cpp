// The plugin's spine in-process: the exports, the plugin object, registration, and how Prepare fills the
// entry point table from whatever the resolver answers.
#include <gtest/gtest.h>

#include <cstring>

#include "gl/entry_points.h"
#include "refhost/fake_gl.h"
#include "shared/spine_checks.h"
#include "unit/linked_plugin.h"

namespace {

using refhost::FakeGl;

// Every field of the entry point table, by name, as the resolver was asked for it.
std::vector<std::pair<std::string, void*>> entryPointFields() {
    return {
#define UNIT_FIELD(ret, name, params, args) {#name, reinterpret_cast<void*>(kestrano::gl.name)},
        KESTRANO_GL_ENTRY_POINTS(UNIT_FIELD)
#undef UNIT_FIELD
    };
}

void* fieldNamed(const std::string& name) {
    for (const auto& field : entryPointFields())
        if (field.first == name) return field.second;
    ADD_FAILURE() << "no entry point " << name;
    return nullptr;
}

void* answerNothing(const char*) {
    return nullptr;
}

// A resolver that answers like the fake GL, except for one name that gets a driver's odd answer.
std::string oddName;
void* oddAnswer = nullptr;
void* answerOddlyForOneName(const char* name) {
    return oddName == name ? oddAnswer : FakeGl::resolve(name);
}

// Each test starts and ends with every entry point resolved to the fake, so that no test sees another's
// odd answers in the table.
class PluginSpine : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGl::instance().reset();
        ASSERT_TRUE(kestrano::prepareEntryPoints(FakeGl::resolve));
    }
    void TearDown() override {
        FakeGl::instance().reset();
        kestrano::prepareEntryPoints(FakeGl::resolve);
    }
};

TEST_F(PluginSpine, QueryDescribesThePlugin) {
    spine::expectQueryAnswer(Kestrano_Query);
}

TEST_F(PluginSpine, InitHandsOutOneObjectWithOneTable) {
    spine::expectStableInit(Kestrano_Init);
}

// No GL context exists in this program at all.
TEST_F(PluginSpine, RegistersWithoutAContext) {
    auto host = unit::linkedHost();
    kestrano::Plugin* plugin = host->plugin();
    refhost::Registry registry;
    EXPECT_EQ(1, plugin->ops->RegisterCommands(plugin, registry.object()));
    spine::expectVocabularyPrologue(registry);
    EXPECT_EQ(std::vector<std::string>{}, registry.violations());
}

// Without a current context the platform resolver finds nothing; the failure text is the same after any
// number of failures.
TEST_F(PluginSpine, PrepareWithoutAContextFails) {
    auto host = unit::linkedHost();
    kestrano::Plugin* plugin = host->plugin();
    std::vector<unsigned char> expected(96, 0xFF);
    std::memcpy(expected.data(), spine::kPrepareFailureText.data(), spine::kPrepareFailureText.size());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        EXPECT_EQ(0, plugin->ops->Prepare(plugin));
        std::vector<unsigned char> probe(96, 0xFF);
        host->getErrorText(reinterpret_cast<char*>(probe.data()));
        EXPECT_EQ(expected, probe);
    }
}

TEST_F(PluginSpine, IgnoredPositionsChangeNothing) {
    auto host = unit::linkedHost();
    kestrano::Plugin* plugin = host->plugin();
    ASSERT_TRUE(host->registerCommands());
    const std::vector<std::string> registration = vocabulary::recordedEvents(host->registry());
    const auto entryPoints = entryPointFields();
    std::vector<unsigned char> errorText(96, 0xFF);
    host->getErrorText(reinterpret_cast<char*>(errorText.data()));
    for (int position : spine::kIgnoredPositions) {
        for (bool withArguments : {false, true}) {
            SCOPED_TRACE("position " + std::to_string(position) + (withArguments ? " with" : " without") +
                         " arguments");
            spine::callIgnoredPosition(plugin, position, withArguments);
            std::vector<unsigned char> probe(96, 0xFF);
            host->getErrorText(reinterpret_cast<char*>(probe.data()));
            EXPECT_EQ(errorText, probe);
            EXPECT_EQ(entryPoints, entryPointFields());
            ASSERT_TRUE(host->registerCommands());
            EXPECT_EQ(registration, vocabulary::recordedEvents(host->registry()));
        }
    }
    EXPECT_EQ(0u, FakeGl::instance().calls().size());
}

// Some Windows drivers answer 1, 2, 3 or -1 for a function they lack; those answers are no addresses.
TEST_F(PluginSpine, DriverQuirkAnswersAreStoredAsNull) {
    const std::vector<std::intptr_t> quirks = {1, 2, 3, -1};
    for (const char* name : {"glCompileShader", "glUniform4f", "wglSwapIntervalEXT"}) {
        for (std::intptr_t quirk : quirks) {
            SCOPED_TRACE(std::string(name) + " answered " + std::to_string(quirk));
            oddName = name;
            oddAnswer = reinterpret_cast<void*>(quirk);
            EXPECT_TRUE(kestrano::prepareEntryPoints(answerOddlyForOneName));
            EXPECT_EQ(nullptr, fieldNamed(name));
            EXPECT_EQ(FakeGl::resolve("glCreateShader"), reinterpret_cast<void*>(kestrano::gl.glCreateShader));
        }
    }
    oddName.clear();
}

// glCreateShader decides: a context that lacks it has no shaders at all.
TEST_F(PluginSpine, QuirkForCreateShaderFailsPrepare) {
    for (std::intptr_t quirk : {1, 2, 3, -1}) {
        SCOPED_TRACE(quirk);
        oddName = "glCreateShader";
        oddAnswer = reinterpret_cast<void*>(quirk);
        EXPECT_FALSE(kestrano::prepareEntryPoints(answerOddlyForOneName));
        EXPECT_EQ(nullptr, kestrano::gl.glCreateShader);
    }
    oddName.clear();
}

TEST_F(PluginSpine, AddressesNextToTheQuirksAreKept) {
    for (std::intptr_t address : {4, 0x1000}) {
        SCOPED_TRACE(address);
        oddName = "glCompileShader";
        oddAnswer = reinterpret_cast<void*>(address);
        EXPECT_TRUE(kestrano::prepareEntryPoints(answerOddlyForOneName));
        EXPECT_EQ(reinterpret_cast<void*>(address), fieldNamed("glCompileShader"));
    }
    oddName.clear();
}

// The swap interval is an extension many contexts lack; Prepare succeeds without it.
TEST_F(PluginSpine, PrepareSucceedsWithoutSwapInterval) {
    FakeGl::instance().remove("wglSwapIntervalEXT");
    EXPECT_TRUE(kestrano::prepareEntryPoints(FakeGl::resolve));
    for (const auto& field : entryPointFields()) {
        if (field.first == "wglSwapIntervalEXT") {
            EXPECT_EQ(nullptr, field.second);
        } else {
            EXPECT_EQ(FakeGl::resolve(field.first.c_str()), field.second) << field.first;
        }
    }
}

// A later Prepare overwrites the whole table: nothing found earlier survives a context that has nothing.
TEST_F(PluginSpine, FailedPrepareAfterSuccessClearsEveryEntryPoint) {
    for (const auto& field : entryPointFields()) ASSERT_NE(nullptr, field.second) << field.first;
    EXPECT_FALSE(kestrano::prepareEntryPoints(answerNothing));
    for (const auto& field : entryPointFields()) EXPECT_EQ(nullptr, field.second) << field.first;
}

}  // namespace
