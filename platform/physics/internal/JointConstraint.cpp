#include "platform/physics/internal/JointConstraint.h"

namespace platform::detail {

namespace {

/// The order of the angular axes' rows for each Euler order (indexed by RotateOrder), as Bullet
/// lays them out.
const int ANGULAR_ROW_ORDER[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

/// Flags bits of one axis (0-2 linear, 3-5 angular).
int AxisFlags(int flags, int axis) {
    return flags >> (axis * BT_6DOF_FLAGS_AXIS_SHIFT2);
}

/// A rotational Jacobian row: +axis on body A, -axis on body B (the linear parts stay zero).
void AngularJacobian(btTypedConstraint::btConstraintInfo2* info, int srow, const btVector3& axis) {
    for (int k = 0; k < 3; ++k) {
        info->m_J1angularAxis[srow + k] = axis[k];
        info->m_J2angularAxis[srow + k] = -axis[k];
    }
}

} // namespace

bool JointConstraint::HasLeanRows() const {
    if (m_hasStaticBody) return false; // Bullet then scales the linear rows' lever arms
    for (int i = 0; i < 3; ++i) {
        if (m_linearLimits.m_currentLimit[i] != 3 || m_linearLimits.m_enableMotor[i] ||
            m_linearLimits.m_enableSpring[i])
            return false;
        const btRotationalLimitMotor2& motor = m_angularLimits[i];
        if (motor.m_enableSpring || (motor.m_enableMotor && !motor.m_servoMotor)) return false;
    }
    return true;
}

void JointConstraint::getInfo2(btConstraintInfo2* info) {
    if (!HasLeanRows()) {
        btGeneric6DofSpring2Constraint::getInfo2(info);
        return;
    }
    // angular rows first, in the order Bullet solves them (more stable limits)
    int row = 0;
    for (int axis : ANGULAR_ROW_ORDER[m_rotateOrder])
        row += AngularRows(info, row, axis);

    // then one row per locked linear axis: the anchors' gap along the axis closes
    const btTransform& transA = m_rbA.getCenterOfMassTransform();
    const btTransform& transB = m_rbB.getCenterOfMassTransform();
    btVector3 relA = m_calculatedTransformA.getOrigin() - transA.getOrigin();
    btVector3 relB = m_calculatedTransformB.getOrigin() - transB.getOrigin();
    for (int i = 0; i < 3; ++i, ++row) {
        int flags = AxisFlags(m_flags, i);
        // Bullet reads the defaults from the first row's slot, which earlier rows may have set
        btScalar stopCfm = (flags & BT_6DOF_FLAGS_CFM_STOP2) ? m_linearLimits.m_stopCFM[i] : info->cfm[0];
        btScalar stopErp = (flags & BT_6DOF_FLAGS_ERP_STOP2) ? m_linearLimits.m_stopERP[i] : info->erp;
        btVector3 axis = m_calculatedTransformA.getBasis().getColumn(i);
        btVector3 leverA = relA.cross(axis), leverB = relB.cross(axis);
        int srow = row * info->rowskip;
        for (int k = 0; k < 3; ++k) {
            info->m_J1linearAxis[srow + k] = axis[k];
            info->m_J2linearAxis[srow + k] = -axis[k];
            info->m_J1angularAxis[srow + k] = leverA[k];
            info->m_J2angularAxis[srow + k] = -leverB[k];
        }
        info->m_constraintError[srow] = info->fps * stopErp * m_linearLimits.m_currentLimitError[i] * 1;
        info->m_lowerLimit[srow] = -SIMD_INFINITY;
        info->m_upperLimit[srow] = SIMD_INFINITY;
        info->cfm[srow] = stopCfm;
    }
}

int JointConstraint::AngularRows(btConstraintInfo2* info, int row, int axis) {
    btRotationalLimitMotor2& motor = m_angularLimits[axis];
    if (!motor.m_currentLimit && !motor.m_enableMotor) return 0;
    // the axis takes the step's defaults where no value of its own was set (and keeps them)
    int flags = AxisFlags(m_flags, axis + 3);
    if (!(flags & BT_6DOF_FLAGS_CFM_STOP2)) motor.m_stopCFM = info->cfm[0];
    if (!(flags & BT_6DOF_FLAGS_ERP_STOP2)) motor.m_stopERP = info->erp;
    if (!(flags & BT_6DOF_FLAGS_CFM_MOTO2)) motor.m_motorCFM = info->cfm[0];
    if (!(flags & BT_6DOF_FLAGS_ERP_MOTO2)) motor.m_motorERP = info->erp;
    const btVector3 dir = m_calculatedAxis[axis];
    int count = 0;
    int srow = row * info->rowskip;

    if (motor.m_currentLimit == 4) {
        // both ends of a range: one one-sided row per end, with the bounce of the approach
        btScalar vel = m_rbA.getAngularVelocity().dot(dir) - m_rbB.getAngularVelocity().dot(dir);
        AngularJacobian(info, srow, dir);
        btScalar& lowError = info->m_constraintError[srow];
        lowError = info->fps * motor.m_stopERP * motor.m_currentLimitError * -1;
        if (lowError - vel * motor.m_stopERP > 0) {
            btScalar bounce = -motor.m_bounce * vel;
            if (bounce > lowError) lowError = bounce;
        }
        info->m_lowerLimit[srow] = 0;
        info->m_upperLimit[srow] = SIMD_INFINITY;
        info->cfm[srow] = motor.m_stopCFM;
        srow += info->rowskip;
        ++count;

        AngularJacobian(info, srow, dir);
        btScalar& highError = info->m_constraintError[srow];
        highError = info->fps * motor.m_stopERP * motor.m_currentLimitErrorHi * -1;
        if (highError - vel * motor.m_stopERP < 0) {
            btScalar bounce = -motor.m_bounce * vel;
            if (bounce < highError) highError = bounce;
        }
        info->m_lowerLimit[srow] = -SIMD_INFINITY;
        info->m_upperLimit[srow] = 0;
        info->cfm[srow] = motor.m_stopCFM;
        srow += info->rowskip;
        ++count;
    } else if (motor.m_currentLimit == 3) {
        // locked: the angle is held where it is
        AngularJacobian(info, srow, dir);
        info->m_constraintError[srow] = info->fps * motor.m_stopERP * motor.m_currentLimitError * -1;
        info->m_lowerLimit[srow] = -SIMD_INFINITY;
        info->m_upperLimit[srow] = SIMD_INFINITY;
        info->cfm[srow] = motor.m_stopCFM;
        srow += info->rowskip;
        ++count;
    }

    if (motor.m_enableMotor) {
        // the servo: turn toward the target the short way round, at most at the target speed,
        // slowing down as it closes in (Bullet's motor factor)
        btScalar error = motor.m_currentPosition - motor.m_servoTarget;
        btScalar target = motor.m_servoTarget;
        if (error > SIMD_PI) {
            error -= SIMD_2_PI;
            target += SIMD_2_PI;
        }
        if (error < -SIMD_PI) {
            error += SIMD_2_PI;
            target -= SIMD_2_PI;
        }
        AngularJacobian(info, srow, dir);
        btScalar velocity = error < 0 ? -motor.m_targetVelocity : motor.m_targetVelocity;
        btScalar factor = 0;
        if (error != 0) {
            btScalar low, high;
            if (motor.m_loLimit > motor.m_hiLimit) {
                low = error > 0 ? target : -SIMD_INFINITY;
                high = error < 0 ? target : SIMD_INFINITY;
            } else {
                low = error > 0 && target > motor.m_loLimit ? target : motor.m_loLimit;
                high = error < 0 && target < motor.m_hiLimit ? target : motor.m_hiLimit;
            }
            factor = getMotorFactor(motor.m_currentPosition, low, high, -velocity, info->fps * motor.m_motorERP);
        }
        info->m_constraintError[srow] = factor * velocity * -1;
        // the bound is a torque: as an impulse it is taken over one step
        info->m_lowerLimit[srow] = -motor.m_maxMotorForce / info->fps;
        info->m_upperLimit[srow] = motor.m_maxMotorForce / info->fps;
        info->cfm[srow] = motor.m_motorCFM;
        ++count;
    }
    return count;
}

} // namespace platform::detail
