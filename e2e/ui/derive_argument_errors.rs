// Errors in the arguments of `require`, `relationship` and
// `relationship_target`: one error per derive, at the offending input.

use velk_scene_macros::SceneComponent;

#[derive(SceneComponent)]
#[require(Health, Speed, Health)]
struct DuplicateInOne;

#[derive(SceneComponent)]
#[require(Health)]
#[require(Speed)]
#[require(Health)]
struct DuplicateAcrossAttributes;

#[derive(SceneComponent)]
#[require(Kind::X, Kind::Y)]
struct DuplicateVariants;

#[derive(SceneComponent)]
#[require(Health Speed)]
struct MissingComma;

#[derive(SceneComponent)]
#[require(Health = )]
struct MissingExpression;

// A constructor call with nothing left to name the type.
#[derive(SceneComponent)]
#[require(make(1))]
struct ConstructorWithoutType;

#[derive(SceneComponent)]
#[require(::make(1))]
struct RootedConstructorWithoutType;

#[derive(SceneComponent)]
#[relationship()]
struct NoTarget;

#[derive(SceneComponent)]
#[relationship(allow_self_referential)]
struct OnlyFlag;

#[derive(SceneComponent)]
#[relationship(allow_self_referential relationship_target = T)]
struct ItemsWithoutComma;

#[derive(SceneComponent)]
#[relationship(linked_spawn)]
struct WrongFlag;

#[derive(SceneComponent)]
#[relationship(relationship_target T)]
struct TargetWithoutEquals;

#[derive(SceneComponent)]
#[relationship(relationship_target = T,,)]
struct TwoCommas;

#[derive(SceneComponent)]
#[relationship_target(allow_self_referential)]
struct TargetWrongFlag;

#[derive(SceneComponent)]
#[relationship_target(linked_spawn)]
struct NoRelationship;

#[derive(SceneComponent)]
#[relationship_target(relationship = )]
struct MissingType;

fn main() {}
