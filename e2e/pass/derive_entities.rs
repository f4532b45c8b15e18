// Entity mapping of derived components: the fields marked `#[entities]` in
// structs, tuple structs and enum variants (a raw identifier among them),
// the field of a relationship or relationship target, and the functions
// named by `map_entities`. A mapper that records what it is given shows
// which entities were visited, and in which order.

#[path = "common/derive_support.rs"]
mod derive_support;

use derive_support::{empty_scene, own_template, RecordingMapper};
use velk::ecs::component::Component;
use velk::ecs::entity::{Entity, EntityMapper, MapEntities};
use velk_scene_macros::SceneComponent;

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
pub struct Named {
    #[entities]
    owner: Entity,
    unmarked: Entity,
    #[entities]
    crew: Vec<Entity>,
    #[entities]
    maybe: Option<Entity>,
    count: u32,
}

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
pub struct Tuple(#[entities] Entity, Entity, #[entities] [Entity; 2]);

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
pub enum Order {
    Attack {
        #[entities]
        target: Entity,
        name: String,
    },
    Escort(u8, #[entities] Entity, #[entities] Entity),
    Guard {
        #[entities]
        r#type: Entity,
        #[entities]
        r#ref: Option<Entity>,
    },
    Unmarked(Entity),
    #[default]
    Idle,
}

/// No marked field and no relationship: nothing to map.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
pub struct Plain {
    entity: Entity,
}

/// The type's own `MapEntities`; `#[entities]` is not looked at then.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[component(map_entities)]
pub struct Pair {
    #[entities]
    first: Entity,
    second: Entity,
}

impl MapEntities for Pair {
    fn map_entities<M: EntityMapper>(&mut self, mapper: &mut M) {
        self.second = mapper.get_mapped(self.second);
    }
}

/// A union maps through its own `MapEntities` too.
#[derive(SceneComponent, Clone, Copy)]
#[scene(empty_scene)]
#[component(map_entities)]
pub union Slot {
    entity: Entity,
    raw: u64,
}

impl MapEntities for Slot {
    fn map_entities<M: EntityMapper>(&mut self, mapper: &mut M) {
        // SAFETY: every slot in this program holds an entity.
        unsafe { self.entity = mapper.get_mapped(self.entity) }
    }
}

impl Default for Slot {
    fn default() -> Self {
        Slot { raw: 0 }
    }
}

/// A function named by path.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[component(map_entities = mapping::only_last::<M>)]
pub struct Chain(Vec<Entity>);

pub mod mapping {
    use super::*;

    pub fn only_last<M: EntityMapper>(chain: &mut Chain, mapper: &mut M) {
        if let Some(last) = chain.0.last_mut() {
            *last = mapper.get_mapped(*last);
        }
    }
}

/// A relationship's entity is mapped without a mark, and once when it is
/// marked as well; the target's collection is mapped too.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship(relationship_target = Held)]
pub struct HeldBy {
    #[relationship]
    #[entities]
    holder: Entity,
    #[entities]
    witness: Entity,
    note: u32,
}

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(empty_scene)]
#[relationship_target(relationship = HeldBy)]
pub struct Held(u8, #[relationship] Vec<Entity>);

own_template!(Named, Tuple, Order, Plain, Pair, Slot, Chain, HeldBy, Held);

fn e(n: u64) -> Entity {
    Entity(n)
}

/// Maps `value` and returns the entities the mapper was given.
fn map<C: Component>(value: &mut C) -> Vec<Entity> {
    let mut mapper = RecordingMapper::default();
    C::map_entities(value, &mut mapper);
    mapper.seen
}

fn main() {
    let mut named =
        Named { owner: e(1), unmarked: e(2), crew: vec![e(3), e(4)], maybe: Some(e(5)), count: 6 };
    assert_eq!(map(&mut named), [e(1), e(3), e(4), e(5)]);
    assert_eq!(
        named,
        Named {
            owner: e(101),
            unmarked: e(2),
            crew: vec![e(103), e(104)],
            maybe: Some(e(105)),
            count: 6
        }
    );

    let mut tuple = Tuple(e(1), e(2), [e(3), e(4)]);
    assert_eq!(map(&mut tuple), [e(1), e(3), e(4)]);
    assert_eq!(tuple, Tuple(e(101), e(2), [e(103), e(104)]));

    let mut attack = Order::Attack { target: e(1), name: "x".into() };
    assert_eq!(map(&mut attack), [e(1)]);
    assert_eq!(attack, Order::Attack { target: e(101), name: "x".into() });
    let mut escort = Order::Escort(7, e(2), e(3));
    assert_eq!(map(&mut escort), [e(2), e(3)]);
    assert_eq!(escort, Order::Escort(7, e(102), e(103)));
    let mut guard = Order::Guard { r#type: e(4), r#ref: Some(e(5)) };
    assert_eq!(map(&mut guard), [e(4), e(5)]);
    assert_eq!(guard, Order::Guard { r#type: e(104), r#ref: Some(e(105)) });
    let mut unmarked = Order::Unmarked(e(6));
    assert_eq!(map(&mut unmarked), []);
    assert_eq!(map(&mut Order::Idle), []);

    let mut plain = Plain { entity: e(1) };
    assert_eq!(map(&mut plain), []);
    assert_eq!(plain.entity, e(1));

    let mut pair = Pair { first: e(1), second: e(2) };
    assert_eq!(map(&mut pair), [e(2)]);
    assert_eq!(pair, Pair { first: e(1), second: e(102) });

    let mut slot = Slot { entity: e(7) };
    assert_eq!(map(&mut slot), [e(7)]);
    // SAFETY: the slot holds an entity.
    assert_eq!(unsafe { slot.entity }, e(107));

    let mut chain = Chain(vec![e(1), e(2), e(3)]);
    assert_eq!(map(&mut chain), [e(3)]);
    assert_eq!(chain, Chain(vec![e(1), e(2), e(103)]));

    let mut held_by = HeldBy { holder: e(1), witness: e(2), note: 3 };
    assert_eq!(map(&mut held_by), [e(1), e(2)]);
    assert_eq!(held_by, HeldBy { holder: e(101), witness: e(102), note: 3 });

    let mut held = Held(9, vec![e(4), e(5)]);
    assert_eq!(map(&mut held), [e(4), e(5)]);
    assert_eq!(held, Held(9, vec![e(104), e(105)]));
    println!("entity mapping: ok");
}
