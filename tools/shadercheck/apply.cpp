/*
 * Carries out a uniform plan through the plugin's commands. Frame writes take their values from
 * this frame's inputs; plain writes pass the values stored in the plan. runSetter turns each write
 * into one command: a 4x4 float matrix, or glUniform with a component count and kind.
 */
#include "apply.h"

namespace shadercheck {
namespace {

using refhost::Arg;

void runSetter(Commands& commands, int32_t location, const Setter& setter, const std::vector<double>& values) {
    // Kind 'm' sends all the values as one 4x4 float matrix: count 1, transpose 0.
    if (setter.kind == 'm') {
        std::vector<float> matrix(values.begin(), values.end());
        commands.run("glUniformMatrix4fv", {Arg::integer(location), Arg::integer(1), Arg::integer(0),
                                            Arg::floatArray(matrix, {4, 4})});
        return;
    }
    std::vector<Arg> args{Arg::integer(location)};
    for (double value : values)
        args.push_back(setter.kind == 'f' ? Arg::real(value) : Arg::integer(static_cast<int32_t>(value)));
    // The name is built from the setter: components 3 and kind 'i' give "glUniform3i", with each
    // value truncated to an int32.
    commands.run("glUniform" + std::to_string(setter.components) + setter.kind, std::move(args));
}

}  // namespace

void applyPlan(Commands& commands, const UniformPlan& plan, const FrameInputs& frame) {
    for (const FrameWrite& write : plan.frameWrites) {
        // values() gives four numbers; only the setter's first `components` are passed on.
        const std::array<double, 4> values = write.uniform->values(frame);
        runSetter(commands, write.location, write.setter,
                  std::vector<double>(values.begin(), values.begin() + write.setter.components));
    }
    for (const UniformWrite& write : plan.writes) runSetter(commands, write.location, write.setter, write.values);
}

}  // namespace shadercheck
