#pragma once
// The solver's inner loop, one constraint row at a time, in SSE2. Debian's Bullet is built without
// SIMD on Linux, so its sequential-impulse solver runs a scalar row solver; these do the same
// arithmetic in the same order (same products, the same sums left to right, the same double
// rounding of the residual), so results are bit for bit those of the scalar rows, only cheaper.
// Internal to platform/physics (the fighter bench's plain ragdolls use it too). Bullet's row arrays
// do not promise 16-byte alignment, so vectors are loaded and stored unaligned.

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace platform::detail {

/// Bullet's sequential-impulse solver with its constraint rows solved in SSE2.
class VectorRowSolver : public btSequentialImpulseConstraintSolver {
public:
    /// One row with lower and upper impulse limits (joints, friction); returns the residual.
    static btScalar SolveRow(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& c);
    /// One row with a lower impulse limit only (contact normals); returns the residual.
    static btScalar SolveRowLowerLimit(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& c);

protected:
    // Bullet picks its row functions again in the set-up of every solve: ours go in after it.
    btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                               int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                               const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
};

} // namespace platform::detail
