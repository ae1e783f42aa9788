/*
 * Works out the impulse a row still needs from its right-hand side and both bodies' velocity
 * changes so far, clamps the row's accumulated impulse, and adds what remains to the two bodies.
 * One template serves both public row functions, which differ only in the upper limit. Each row
 * reads the velocity changes that earlier rows wrote, so the order of rows affects the result. The
 * override hands the row functions to Bullet's iteration loop.
 */
#include "platform/physics/internal/VectorRowSolver.h"

#include <emmintrin.h>

namespace platform::detail {
namespace {

inline __m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

// x0*x1 + y0*y1 + z0*z1, summed left to right as btVector3::dot does
inline float Dot3(__m128 a, __m128 b) {
    const __m128 p = _mm_mul_ps(a, b);
    // Only the lowest lane is summed; the shuffles bring y and then z down into it. Float addition
    // is not associative, so (x + y) + z must keep this order.
    const __m128 xy = _mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(_mm_add_ss(xy, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2))));
}

// The relative velocity along the row from the bodies' velocity changes so far.
inline float RowVelocity(const btSolverBody& body, const btVector3& normal, const btVector3& relposCrossNormal) {
    return Dot3(Load(normal), Load(body.m_deltaLinearVelocity)) +
           Dot3(Load(relposCrossNormal), Load(body.m_deltaAngularVelocity));
}

// deltaLinear += normal * invMass * impulse * linearFactor; deltaAngular += angular * (impulse * angularFactor),
// with the fourth lane left as it was
inline void ApplyImpulse(btSolverBody& body, const btVector3& normal, const btVector3& angular, float impulse) {
    // Bullet gives static geometry a solver body without an original body; it must take no
    // impulse.
    if (!body.m_originalBody) return;
    // _mm_set_epi32 lists the highest lane first, so the zero masks the fourth lane.
    const __m128 keep3 = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 scale = _mm_set1_ps(impulse);
    const __m128 linear = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), Load(body.m_invMass)), scale),
                                     Load(body.m_linearFactor));
    const __m128 turn = _mm_mul_ps(Load(angular), _mm_mul_ps(scale, Load(body.m_angularFactor)));
    _mm_storeu_ps(body.m_deltaLinearVelocity.m_floats,
                 _mm_add_ps(Load(body.m_deltaLinearVelocity), _mm_and_ps(linear, keep3)));
    _mm_storeu_ps(body.m_deltaAngularVelocity.m_floats,
                 _mm_add_ps(Load(body.m_deltaAngularVelocity), _mm_and_ps(turn, keep3)));
}

template <bool UPPER_LIMIT>
inline btScalar Solve(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& c) {
    // m_cfm softens the row: the more impulse it has already applied, the less it asks for.
    btScalar deltaImpulse = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
    const btScalar deltaVel1Dotn = RowVelocity(bodyA, c.m_contactNormal1, c.m_relpos1CrossNormal);
    const btScalar deltaVel2Dotn = RowVelocity(bodyB, c.m_contactNormal2, c.m_relpos2CrossNormal);
    deltaImpulse -= deltaVel1Dotn * c.m_jacDiagABInv;
    deltaImpulse -= deltaVel2Dotn * c.m_jacDiagABInv;

    const btScalar sum = btScalar(c.m_appliedImpulse) + deltaImpulse;
    // The limits bind the accumulated impulse, not this step's change. With a lower limit of 0, 2
    // applied and a change of -3, the sum is -1, so the change becomes -2 and the total 0.
    if (sum < c.m_lowerLimit) {
        deltaImpulse = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (UPPER_LIMIT && sum > c.m_upperLimit) {
        deltaImpulse = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    ApplyImpulse(bodyA, c.m_contactNormal1, c.m_angularComponentA, deltaImpulse);
    ApplyImpulse(bodyB, c.m_contactNormal2, c.m_angularComponentB, deltaImpulse);
    // Dividing by m_jacDiagABInv turns the impulse back into a velocity error; the double literal
    // 1. sets the rounding.
    return static_cast<btScalar>(deltaImpulse * (1. / c.m_jacDiagABInv));
}

} // namespace

btScalar VectorRowSolver::SolveRow(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& c) {
    return Solve<true>(bodyA, bodyB, c);
}

btScalar VectorRowSolver::SolveRowLowerLimit(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& c) {
    return Solve<false>(bodyA, bodyB, c);
}

btScalar VectorRowSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                                            btPersistentManifold** manifolds, int numManifolds,
                                                            btTypedConstraint** constraints, int numConstraints,
                                                            const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // The base call runs its rows through these pointers, so they must be set before it.
    m_resolveSingleConstraintRowGeneric = &SolveRow;
    m_resolveSingleConstraintRowLowerLimit = &SolveRowLowerLimit;
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
}

} // namespace platform::detail
