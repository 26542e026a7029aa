/*
 * Finds the first solid record a ray meets in the plain octree by recursing over slab parameters,
 * which are the t values where the ray enters and leaves a node along each axis. castRay mirrors
 * the ray so that every direction component is non-negative. visitSubtree then visits octants in
 * crossing order, so the first hit is the nearest.
 */
#include "plain/PlainTraversal.h"

namespace plain {

const VoxelColor* visitSubtree(const SlabParams& t, const OctreeNode* node, int mirrorMask) {
    if (node == nullptr) return nullptr;
    // Any exit below zero means the node lies wholly behind the origin.
    if (t.tx1 < 0.0f || t.ty1 < 0.0f || t.tz1 < 0.0f) return nullptr;
    if (node->leaf != nullptr) return node->leaf;

    // Because t is linear in position, each midpoint is where the ray crosses that axis's
    // mid-plane.
    const float txm = 0.5f * (t.tx0 + t.tx1);
    const float tym = 0.5f * (t.ty0 + t.ty1);
    const float tzm = 0.5f * (t.tz0 + t.tz1);

    int cur = entryChild(t.tx0, t.ty0, t.tz0, txm, tym, tzm);
    for (;;) {
        SlabParams c;
        int next;
        switch (cur) {
        case 0:
            c = {t.tx0, t.ty0, t.tz0, txm, tym, tzm};
            // Each pair gives the t at which this octant is left across one axis and the octant
            // beyond it, with 8 meaning the parent is left.
            next = nextChild(txm, 4, tym, 2, tzm, 1);
            break;
        case 1:
            c = {t.tx0, t.ty0, tzm, txm, tym, t.tz1};
            next = nextChild(txm, 5, tym, 3, t.tz1, 8);
            break;
        case 2:
            c = {t.tx0, tym, t.tz0, txm, t.ty1, tzm};
            next = nextChild(txm, 6, t.ty1, 8, tzm, 3);
            break;
        case 3:
            c = {t.tx0, tym, tzm, txm, t.ty1, t.tz1};
            next = nextChild(txm, 7, t.ty1, 8, t.tz1, 8);
            break;
        case 4:
            c = {txm, t.ty0, t.tz0, t.tx1, tym, tzm};
            next = nextChild(t.tx1, 8, tym, 6, tzm, 5);
            break;
        case 5:
            c = {txm, t.ty0, tzm, t.tx1, tym, t.tz1};
            next = nextChild(t.tx1, 8, tym, 7, t.tz1, 8);
            break;
        case 6:
            c = {txm, tym, t.tz0, t.tx1, t.ty1, tzm};
            next = nextChild(t.tx1, 8, t.ty1, 8, tzm, 7);
            break;
        default:  // 7
            c = {txm, tym, tzm, t.tx1, t.ty1, t.tz1};
            next = 8;
            break;
        }
        // Empty octants are still visited and return null at once. The XOR maps the mirrored
        // octant back to the real child; for example, with mask 4, mirrored octant 0 is real child
        // 4.
        if (const VoxelColor* hit = visitSubtree(c, node->child[cur ^ mirrorMask], mirrorMask)) {
            return hit;
        }
        if (next == 8) return nullptr;
        cur = next;
    }
}

const VoxelColor* castRay(const OctreeNode* root, float ox, float oy, float oz, float dx,
                          float dy, float dz) {
    int mask = 0;
    // Reflecting the origin about 0.5 keeps the unit cube in place while the direction turns
    // positive.
    if (dx < 0.0f) { ox = 1.0f - ox; dx = -dx; mask |= 4; }
    if (dy < 0.0f) { oy = 1.0f - oy; dy = -dy; mask |= 2; }
    if (dz < 0.0f) { oz = 1.0f - oz; dz = -dz; mask |= 1; }

    const SlabParams t = {(0.0f - ox) / dx, (0.0f - oy) / dy, (0.0f - oz) / dz,
                          (1.0f - ox) / dx, (1.0f - oy) / dy, (1.0f - oz) / dz};

    const float m0 = t.tz0 > t.ty0 ? t.tz0 : t.ty0;
    const float tmin = m0 > t.tx0 ? m0 : t.tx0;
    const float m1 = t.ty1 > t.tz1 ? t.tz1 : t.ty1;
    const float tmax = t.tx1 > m1 ? m1 : t.tx1;

    // For example, origin (0.5, 0.5, 0.5) with direction (1, 0.5, 0.25) has entries -0.5, -1, -2
    // and exits 0.5, 1, 2. That gives tmin -0.5 < tmax 0.5, a hit starting inside the root.
    if (tmax > tmin) return visitSubtree(t, root, mask);
    return nullptr;
}

}  // namespace plain
