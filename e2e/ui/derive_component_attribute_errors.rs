// Errors in the `component` attribute: each derive reports its one error,
// at the offending input, and emits nothing else.

use velk::ecs::entity::Entity;
use velk_scene_macros::SceneComponent;

#[derive(SceneComponent)]
#[component(immutable, foo)]
struct UnknownKey;

#[derive(SceneComponent)]
#[component(a::immutable)]
struct PathKey;

#[derive(SceneComponent)]
#[component(storage = "table")]
struct BadStorage;

#[derive(SceneComponent)]
#[component(storage = "Spa\x72se")]
struct EscapedStorage;

#[derive(SceneComponent)]
#[component(storage = SparseSet)]
struct StorageNotAString;

#[derive(SceneComponent)]
#[component(storage)]
struct StorageWithoutValue;

#[derive(SceneComponent)]
#[component(clone_behavior Ignore)]
struct CloneWithoutEquals;

#[derive(SceneComponent)]
#[component(immutable = true)]
struct FlagWithValue;

#[derive(SceneComponent)]
#[component(on_add = |w, c| {})]
struct ClosureHook;

#[derive(SceneComponent)]
#[component(on_remove = hooks.remove)]
struct MethodHook;

#[derive(SceneComponent)]
#[component(map_entities = make())]
struct CallMapping;

#[derive(SceneComponent)]
#[component]
struct NoArguments;

#[derive(SceneComponent)]
#[component = "Table"]
struct EqualsArgument;

#[derive(SceneComponent)]
#[relationship_target(relationship = Owner)]
#[component(clone_behavior = Ignore)]
struct TargetWithCloneBehavior(Vec<Entity>);

#[derive(SceneComponent)]
#[component(clone_behavior = Custom(f))]
#[relationship_target(relationship = Owner)]
struct CloneBehaviorBeforeTarget(Vec<Entity>);

#[derive(SceneComponent)]
#[component(summary_tick, storage = "SparseSet")]
struct SparseSummary;

// Both checks fail: only the clone behaviour is reported.
#[derive(SceneComponent)]
#[component(summary_tick, storage = "SparseSet", clone_behavior = Ignore)]
#[relationship_target(relationship = Owner)]
struct BothChecks(Vec<Entity>);

// Attributes are read in order: the first error ends the reading.
#[derive(SceneComponent)]
#[component(bogus)]
#[require(A, A)]
struct FirstErrorWins;

fn main() {}
