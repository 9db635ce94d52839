/*
 * Two parts that ask for the lobby part and mark themselves finished; isFinished keeps the
 * sample's X trigger from asking twice, while the other asks at every update.
 */
#include "user/debug/test_parts/simple_test_parts.h"

#include "system/ds/device/pad/ds_pad.h"
#include "user/framework/part/part_api.h"

namespace part {

SamplePart& SamplePart::instance()
{
    static SamplePart part;
    return part;
}

void SamplePart::update()
{
    if (!isFinished() && (ds::CPad::instance().getTrigger() & kPadX)) {
        gmRequestPart(kLobbyPartId);
        setFinished(true);
    }
}

TestPartB& TestPartB::instance()
{
    static TestPartB part;
    return part;
}

void TestPartB::update()
{
    gmRequestPart(kLobbyPartId);
    setFinished(true);
}

}  // namespace part
