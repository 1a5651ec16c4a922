// A state block from a host (a damaged project, a block from another plug-in)
// handed to setStateInformation. A rejected block leaves the tree and every
// value as they were; after an accepted one every parameter is legal and the
// state the processor then writes reads back to itself exactly.

#include "FuzzSupport.h"
#include "FuzzTarget.h"

using namespace tamborel::fuzz;

TAMBOREL_FUZZ_TARGET (stateBlob)
{
    auto& processor = sharedProcessor();
    restoreBaseline (processor);

    const auto treeBefore = processor.apvts.state;
    const auto valuesBefore = parameterValues (processor);
    processor.setStateInformation (data, (int) size);
    if (processor.apvts.state == treeBefore)
    {
        require (parameterValues (processor) == valuesBefore, "a rejected block changes no parameter");
        return 0;
    }
    requireLegalParameters (processor, "after the block");

    const auto written = stateOf (processor);
    processor.setStateInformation (written.getData(), (int) written.getSize());
    requireLegalParameters (processor, "after restoring the written state");
    require (stateOf (processor) == written, "the written state reads back to itself");
    return 0;
}
