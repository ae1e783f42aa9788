#pragma once
// JointConstraint: Bullet's 6-DoF-spring-2 joint as the physics module uses it, with a leaner
// row set-up for the usual case: the linear axes locked, no springs, angular motors driven as
// servos, and two moving bodies. There it writes the very rows Bullet's own getInfo2 writes, in
// the same order and with the same float operations, without Bullet's per-axis copies of the
// motor state; any other set-up goes through Bullet's code. Internal to platform/physics.

#include <btBulletDynamicsCommon.h>

namespace platform::detail {

ATTRIBUTE_ALIGNED16(class) JointConstraint : public btGeneric6DofSpring2Constraint {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    JointConstraint(btRigidBody& bodyA, btRigidBody& bodyB, const btTransform& frameInA,
                    const btTransform& frameInB, RotateOrder order)
        : btGeneric6DofSpring2Constraint(bodyA, bodyB, frameInA, frameInB, order) {}

    /// The solver rows of the joint (as Bullet's, bit for bit).
    void getInfo2(btConstraintInfo2* info) override;

private:
    /// True when the lean rows cover the joint's set-up as getInfo1 left it this step.
    bool HasLeanRows() const;
    /// The rows of one angular axis; returns how many it wrote.
    int AngularRows(btConstraintInfo2* info, int row, int axis);
};

} // namespace platform::detail
