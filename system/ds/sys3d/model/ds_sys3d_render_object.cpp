/*
 * Builds and draws one placed instance of a library model. setModel resets the instance and saves
 * the model's original material alphas; the placement setters then keep the position, scale,
 * angles and rotation parts and rebuild modelMatrix from them. draw combines modelMatrix with
 * attachMatrix, optionally tests a bounding box, and hands renderObj to the library. While the
 * library walks the nodes, its callback leads back to capture, which stores matrices for joints
 * registered through captureJoint, and getJointMatrix reads them later. Register joints and set
 * the box, draw order and joint period after setModel, because setModel resets them.
 */
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"

#include <cstring>
#include <type_traits>

#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/model_draw.h"
#include "platform/nitro/gfx3d/model_opcodes.h"
#include "platform/nitro/math/angle.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/math/ds_math_rotation.h"

namespace ds::sys3d {
namespace {

// captureCallback turns the library's RenderObj pointer into a RenderObjHolder pointer. That
// conversion is valid only while the holder has standard layout and obj stays its first member.
static_assert(std::is_standard_layout_v<RenderObjHolder>);

bool g_lightsOff = false;

FixedMatrix33 Identity33()
{
    FixedMatrix33 m;
    Matrix33Identity(&m);
    return m;
}

// Copies a name into a zero-filled buffer of n bytes, always terminated.
void CopyName(char* dst, std::size_t n, const char* src)
{
    std::memset(dst, 0, n);
    // At most n - 1 characters are copied, so the last zero from memset remains as terminator: a
    // 17-byte joint name holds 16 characters. A null source leaves the name empty.
    if (src) std::strncpy(dst, src, n - 1);
}

}  // namespace

void SetRenderLightsOff(bool off) { g_lightsOff = off; }
bool GetRenderLightsOff() { return g_lightsOff; }

CRenderObject::CRenderObject()
{
    renderObj.owner = this;
    Matrix33Identity(&rotation);
    Matrix43Identity(&modelMatrix);
    Matrix43Identity(&attachMatrix);
}

CRenderObject::~CRenderObject() { releaseModel(); }

void CRenderObject::setModel(const G3dModel& m)
{
    // The old buffers go first, since the pointers to them are overwritten below. m must not refer
    // to this object's own model member, because releaseModel empties that before m is read.
    releaseModel();
    flags = FLAG_MODEL_SET | FLAG_BOX_TEST;
    Emu3dRenderObjInit(&renderObj.obj, m);
    position = {0, 0, 0};
    scale = {4096, 4096, 4096};
    angles[0] = angles[1] = angles[2] = 0;
    Matrix33Identity(&rotation);
    Matrix43Identity(&modelMatrix);
    Matrix43Identity(&attachMatrix);
    alpha = -1;
    alphaPercent = 100;
    materialCount = Emu3dMdlMaterialCount(m);
    materialAlphas = static_cast<u8*>(CHeap::alloc_app(materialCount));
    // These are the model's alphas at load time. setAlpha and setAlphaPercent write into the model
    // itself, so this copy is what lets them get back to the original values.
    for (u32 i = 0; i < materialCount; ++i) materialAlphas[i] = static_cast<u8>(Emu3dMdlGetMatAlpha(m, i));
    model = m;
    shadowSize = {8192, 8192, 8192};
    shadowOffset = 0;
    shadowAlpha = 10;
    shadowMode = 0;
    attach = attachAdd = 0;
    std::memset(attachJoint, 0, sizeof attachJoint);
    polygonMode = 0;
    jointBuffer = Emu3dAllocJointBuffer(m, &jointBufferSize);
    jointPeriod = 1;
    jointFrame = 0;
    clearJoints();
    box = nullptr;
    drawOrder = 0;
}

void CRenderObject::releaseModel()
{
    if (materialAlphas) CHeap::free_app(materialAlphas);
    materialAlphas = nullptr;
    materialCount = 0;
    // Detach the joint buffer from the library's render object before deleting it, or that object
    // would keep a pointer to freed memory. The members are then nulled, so a repeated call, such
    // as the destructor's, has nothing left to free.
    Emu3dRenderObjClearJntAnmBuffer(&renderObj.obj);
    delete[] jointBuffer;
    jointBuffer = nullptr;
    jointBufferSize = 0;
    model = {};
}

void CRenderObject::setDrawModel(bool on, const G3dModel& m)
{
    // Changes the handle that draw tests and that the material setters write through; renderObj
    // and the saved alphas stay as setModel left them. When switched off, m is ignored and the
    // empty handle makes draw return at once.
    if (on) {
        flags |= FLAG_DRAW_MODEL;
        model = m;
    } else {
        flags &= ~FLAG_DRAW_MODEL;
        model = {};
    }
}

void CRenderObject::setHidden(bool hidden)
{
    if (hidden)
        flags |= FLAG_HIDDEN;
    else
        flags &= ~FLAG_HIDDEN;
}

void CRenderObject::setJointCallback(bool on)
{
    // The flag alone does not start the test: draw also needs a box from setBox.
    if (on)
        flags |= FLAG_BOX_TEST;
    else
        flags &= ~FLAG_BOX_TEST;
}

void CRenderObject::updateRotation()
{
    FixedMatrix33 z, x, y, zx;
    Matrix33RotZ(&z, AngleSin(angles[2]), AngleCos(angles[2]));
    Matrix33RotX(&x, AngleSin(angles[0]), AngleCos(angles[0]));
    Matrix33RotY(&y, AngleSin(angles[1]), AngleCos(angles[1]));
    // The order Z, X, Y is part of what the three angles mean; composing them differently gives
    // another orientation for the same values.
    Matrix33Concat(&z, &x, &zx);
    Matrix33Concat(&zx, &y, &rotation);
}

void CRenderObject::updateMatrix()
{
    Matrix43Identity(&modelMatrix);
    const Fixed32 s[3] = {scale.x, scale.y, scale.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) modelMatrix.m[r][c] = FixedMul(rotation.m[r][c], s[r]);
    modelMatrix.m[3][0] = position.x;
    modelMatrix.m[3][1] = position.y;
    modelMatrix.m[3][2] = position.z;
}

void CRenderObject::setPosition(const FixedVec3& p)
{
    position = p;
    updateMatrix();
}

void CRenderObject::setRotation(u16 x, u16 y, u16 z)
{
    angles[0] = x;
    angles[1] = y;
    angles[2] = z;
    // updateMatrix reads rotation, so the rotation has to be rebuilt first.
    updateRotation();
    updateMatrix();
}

void CRenderObject::setScale(const FixedVec3& s)
{
    scale = s;
    updateMatrix();
}

void CRenderObject::setMatrix(const FixedMatrix43* m)
{
    if (!m) return;
    // The given matrix is kept exactly, and updateMatrix is deliberately not called here. The
    // parts derived below serve the later setters: the next setPosition, setRotation or setScale
    // rebuilds modelMatrix from them, and whatever they cannot express is lost then.
    modelMatrix = *m;
    ds::math::getScale(&scale.x, &scale.y, &scale.z, m);
    Fixed32 ax = 0, ay = 0, az = 0;
    ds::math::calcCameraAngles(&ax, &ay, &az, m);
    // Drops the 12 fraction bits and keeps the low 16 bits of the whole part, so negative angles
    // wrap round: -1.0 is 0xFFFFF000, which shifts to 0xFFFFF and becomes 0xFFFF.
    angles[0] = static_cast<u16>(static_cast<u32>(ax) >> 12);
    angles[1] = static_cast<u16>(static_cast<u32>(ay) >> 12);
    angles[2] = static_cast<u16>(static_cast<u32>(az) >> 12);
    position = {m->m[3][0], m->m[3][1], m->m[3][2]};
    updateRotation();
}

void CRenderObject::getAngles(u16* x, u16* y, u16* z) const
{
    if (x) *x = angles[0];
    if (y) *y = angles[1];
    if (z) *z = angles[2];
}

void CRenderObject::setAlpha(s32 a)
{
    alpha = a;
    // 0 to 31 gives all materials the same alpha, and 15 is recorded as 15 * 100 / 31 = 48
    // percent. -1 restores the saved alpha of each material. Other values are stored in alpha but
    // leave the model and the percentage unchanged.
    if (a >= 0 && a <= 31) {
        alphaPercent = static_cast<u32>(a) * 100 / 31;
        Emu3dMdlSetMdlAlphaAll(model, static_cast<u32>(a));
    } else if (a == -1) {
        alphaPercent = 100;
        for (u32 i = 0; i < materialCount; ++i) Emu3dMdlSetMatAlpha(model, i, materialAlphas[i]);
    }
}

void CRenderObject::setAlphaPercent(u32 p)
{
    // 100 percent maps to -1, the value setAlpha uses for the materials' own alphas. Otherwise the
    // division rounds down: 50 gives 50 * 31 / 100 = 15.
    alpha = p == 100 ? -1 : static_cast<s32>(p * 31 / 100);
    alphaPercent = p;
    for (u32 i = 0; i < materialCount; ++i) {
        // Scaling starts from the saved alpha, not the current one, so repeated calls do not
        // compound: a material saved at 20 gets 10 at 50 percent however often this runs.
        // Percentages above 100 are capped at alpha 31.
        const u64 v = static_cast<u64>(materialAlphas[i]) * p / 100;
        Emu3dMdlSetMatAlpha(model, i, static_cast<u32>(v > 31 ? 31 : v));
    }
}

s32 CRenderObject::findMaterial(const char* name) const
{
    // Emu3dFindMatByName copies the name into a zero-filled 16-byte name.
    return Emu3dFindMatByName(model, nullptr, name);
}

u32 CRenderObject::getMaterialAlpha(const char* name) const
{
    const s32 i = findMaterial(name);
    // An unknown name also gives 0, so the result alone cannot tell a missing material from a
    // transparent one.
    return i < 0 ? 0 : Emu3dMdlGetMatAlpha(model, static_cast<u32>(i));
}

void CRenderObject::setMaterialAlpha(const char* name, u32 a)
{
    const s32 i = findMaterial(name);
    // The saved alphas are not updated, so the next setAlpha(-1) or setAlphaPercent replaces this
    // value.
    if (i >= 0) Emu3dMdlSetMatAlpha(model, static_cast<u32>(i), a);
}

void CRenderObject::setPolygonId(u32 mode)
{
    // The value is used as the polygon mode, not the ID: beginModelSpace passes it as the second
    // polygon attribute and leaves the ID at 0.
    polygonMode = mode;
    Emu3dMdlClearPolygonModeMaskAll(model);
}

void CRenderObject::setAmbient(u16 c) { Emu3dMdlSetMdlAmbAll(model, c); }
void CRenderObject::setDiffuse(u16 c) { Emu3dMdlSetMdlDiffAll(model, c); }
void CRenderObject::setEmission(u16 c) { Emu3dMdlSetMdlEmiAll(model, c); }
void CRenderObject::setSpecular(u16 c) { Emu3dMdlSetMdlSpecAll(model, c); }

void CRenderObject::setAttachJoint(const char* name, u8 on)
{
    CopyName(attachJoint, sizeof attachJoint, name);
    attach = on;
}

bool CRenderObject::captureJoint(const char* name)
{
    // Takes the first free of the 12 records and returns false when none is left. Names are not
    // checked for duplicates, so registering a joint twice uses two records. Records are freed
    // together by clearJoints.
    for (JointRecord& r : joints) {
        if (r.flags & 1) continue;
        Matrix43Identity(&r.matrix);
        CopyName(r.name, sizeof r.name, name);
        r.flags = 1;
        Emu3dRenderObjSetCallBack(&renderObj.obj, &CRenderObject::captureCallback, 0, MODEL_CMD_NODE_DESC, 0);
        return true;
    }
    return false;
}

void CRenderObject::clearJoints()
{
    for (JointRecord& r : joints) r = JointRecord{};
    Emu3dRenderObjResetCallBack(&renderObj.obj);
}

void CRenderObject::captureCallback(RenderCallbackContext* ctx)
{
    if (!ctx || !ctx->renderObj) return;
    // The library knows nothing of CRenderObject; the owner pointer stored behind its RenderObj is
    // the way back to the instance.
    reinterpret_cast<RenderObjHolder*>(ctx->renderObj)->owner->capture(ctx->currentNode);
}

void CRenderObject::capture(u32 node)
{
    const G3dPart info = Emu3dGetNodeInfo(renderObj.obj.model);
    const Name16* nodeName = Emu3dDictGetName(info.bytes(), node);
    if (!nodeName) return;
    for (JointRecord& r : joints) {
        if (!(r.flags & 1)) continue;
        // Node names are compared as 16 raw bytes, so the registered name is padded with zeros to
        // that length. A full 16-character name has no terminator here, hence memcmp.
        char padded[16] = {};
        std::memcpy(padded, r.name, strnlen(r.name, sizeof padded));
        if (std::memcmp(padded, nodeName->c, 16) != 0) continue;
        // The node's world matrix: the current matrix without the camera.
        Matrix43Concat(Geo3dCurrentMatrix(), Emu3dGlobalGetInvCameraMtx(), &r.matrix);
        // This bit stays set until clearJoints, so getJointMatrix can return the matrix of an
        // earlier draw.
        r.flags |= 2;
    }
}

bool CRenderObject::getJointMatrix(const char* name, FixedMatrix43* out, bool recompute)
{
    // Runs the node calculation without drawing, so that the callback refreshes the registered
    // joints for the current placement. Without recompute the result is as old as the last
    // capture.
    if (recompute && model) {
        FixedMatrix43 m;
        beginModelSpace(&m);
        Emu3dCalcRenderObj(&renderObj.obj);
        restoreBase();
    }
    for (const JointRecord& r : joints) {
        if ((r.flags & 3) != 3 || !name || std::strncmp(r.name, name, kJointNameBytes) != 0) continue;
        if (out) *out = r.matrix;
        return true;
    }
    return false;
}

void CRenderObject::beginModelSpace(FixedMatrix43* m) const
{
    // modelMatrix acts on a vertex first and attachMatrix second, so the instance is placed within
    // the space of whatever it is attached to.
    Matrix43Concat(&modelMatrix, &attachMatrix, m);
    Emu3dGlobalPolygonAttr(0, polygonMode, GEO3D_CULL_BACK, 0, 31, 0);
    // The multiplication below acts on the current matrix, so the pending global state has to be
    // sent before it.
    Emu3dGlobalFlush();
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    Geo3dMultMatrix43(m);
}

void CRenderObject::restoreBase()
{
    const FixedVec3 zero{0, 0, 0}, one{4096, 4096, 4096};
    const FixedMatrix33 id = Identity33();
    Emu3dGlobalSetBaseTrans(&zero);
    Emu3dGlobalSetBaseScale(&one);
    Emu3dGlobalSetBaseRot(&id);
    Emu3dGlobalFlush();
}

void CRenderObject::draw()
{
    if (!model || isHidden()) return;
    // Joint results: computed every jointPeriod frames, reused in between.
    if (jointPeriod == 1) {
        Emu3dRenderObjClearJntAnmBuffer(&renderObj.obj);
        jointFrame = 0;
    } else if (jointPeriod > 1) {
        Emu3dRenderObjSetJntAnmBuffer(&renderObj.obj, jointBuffer, jointBufferSize);
        if (jointFrame == 0)
            Emu3dRenderObjSetFlag(&renderObj.obj, RENDEROBJ_FLAG_RECORD_JOINTS);
        else
            Emu3dRenderObjResetFlag(&renderObj.obj, RENDEROBJ_FLAG_RECORD_JOINTS);
        // Counts draw calls, not time. With a period of 3, call 0 records the joints, calls 1 and
        // 2 reuse them, and the next call records again.
        jointFrame = (jointFrame + 1) % jointPeriod;
    }
    if (!g_lightsOff) lights.apply();
    FixedMatrix43 m;
    beginModelSpace(&m);
    if (box && (flags & FLAG_BOX_TEST)) {
        const Fixed32 b[6] = {FixedMul(box->x, box->scale),     FixedMul(box->y, box->scale),
                              FixedMul(box->z, box->scale),     FixedMul(box->width, box->scale),
                              FixedMul(box->height, box->scale), FixedMul(box->depth, box->scale)};
        // The test runs under the matrix set by beginModelSpace, so the box is given in model
        // coordinates, with its stored values first multiplied by its own scale.
        Geo3dBoxTest(b);
        s32 inside = 0;
        Geo3dGetBoxTestResult(&inside);
        if (inside == 0) {
            // CShadowObject reads this flag to learn that the target's joints were not refreshed
            // by this draw.
            flags |= FLAG_CULLED;
            return;
        }
        flags &= ~FLAG_CULLED;
    }
    if (drawCallback) drawCallback->onDraw(this);
    Emu3dDrawRenderObj(&renderObj.obj);
    restoreBase();
}

void CRenderObject::drawExtra(s32 arg)
{
    if (!model || isHidden()) return;
    FixedMatrix43 m;
    Matrix43Concat(&modelMatrix, &attachMatrix, &m);
    Geo3dPushMatrix();
    Geo3dMultMatrix43(&m);
    // The second drawing pass of this platform is selected by the pass argument.
    const u32 pass = Emu3dGlobalGetState().pass;
    Emu3dGlobalSetPass(static_cast<u32>(arg));
    Emu3dDrawRenderObj(&renderObj.obj);
    Emu3dGlobalSetPass(pass);
    Geo3dPopMatrix(1);
}

}  // namespace ds::sys3d
