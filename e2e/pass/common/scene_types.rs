// The user types the run-pass scenes are written with: components that are
// their own templates, components whose templates hold entity references,
// templates made by functions, and scene components with props. Included by
// each case with `#[path = "common/scene_types.rs"] mod scene_types;`.

#![allow(dead_code)]

use std::ops::{Range, RangeInclusive};
use std::sync::Arc;

use velk::ecs::component::{Component, Mutable};
use velk::ecs::entity::Entity;
use velk::ecs::template::{EntityTemplate, FromTemplate, Template, TemplateContext};
use velk::scene::{Scene, SceneComponent, SceneFunction};

/// A component that is its own template.
macro_rules! plain_component {
    ($($ty:ty),* $(,)?) => {$(
        impl Component for $ty {
            type Mutability = Mutable;
        }
        impl FromTemplate for $ty {
            type Template = $ty;
        }
        impl Template for $ty {
            type Output = $ty;
            fn build(&self, _: &TemplateContext) -> $ty {
                self.clone()
            }
        }
    )*};
}

#[derive(Clone, Debug, Default, PartialEq)]
pub struct Size {
    pub w: u32,
    pub h: u32,
}

impl Size {
    pub const DEFAULT: Size = Size { w: 10, h: 20 };

    pub fn square(side: u32) -> Size {
        Size { w: side, h: side }
    }

    pub fn wider(self, by: u32) -> Size {
        Size { w: self.w + by, ..self }
    }
}

#[derive(Clone, Debug, Default, PartialEq)]
pub struct Offset(pub i32, pub i32);

#[derive(Clone, Debug, Default, PartialEq)]
pub enum Mode {
    #[default]
    Auto,
    Pair(u32, u32),
    Named {
        x: u32,
        y: u32,
    },
}

impl Mode {
    pub const FAST: Mode = Mode::Pair(9, 9);
}

#[derive(Clone, Debug, Default, PartialEq)]
pub struct Label {
    pub text: String,
    pub size: Size,
    pub mode: Mode,
    pub offset: Offset,
}

#[derive(Clone, Debug, Default, PartialEq)]
pub struct Marker;

/// A callback held by a component.
#[derive(Clone)]
pub struct Callback(pub Arc<dyn Fn(u32) -> u32 + Send + Sync>);

impl Default for Callback {
    fn default() -> Self {
        Callback(Arc::new(|x| x))
    }
}

impl<F: Fn(u32) -> u32 + Send + Sync + 'static> From<F> for Callback {
    fn from(f: F) -> Self {
        Callback(Arc::new(f))
    }
}

/// One field per kind of value the notation writes.
#[derive(Clone, Default)]
pub struct Values {
    pub expr: u32,
    pub closure: Callback,
    pub ident: u32,
    pub text: String,
    pub raw: String,
    pub suffixed: u64,
    pub float: f32,
    pub negative: i32,
    pub flag: bool,
    pub ch: char,
    pub bytes: &'static [u8],
    pub tuple: (u32, String, u32),
    pub unit: (),
    pub paren: u32,
    pub range: Range<u32>,
    pub size: Size,
    pub mode: Mode,
    pub offset: Offset,
    pub sized: (Size, Mode),
}

#[derive(Clone, Debug, Default, PartialEq, PartialOrd)]
pub enum Level {
    #[default]
    Low,
    High,
}

#[derive(Clone, Debug, PartialEq)]
pub struct Levels {
    pub span: Range<Level>,
    pub inclusive: RangeInclusive<u32>,
}

impl Default for Levels {
    fn default() -> Self {
        Levels { span: Level::Low..Level::Low, inclusive: 0..=0 }
    }
}

plain_component!(Size, Offset, Mode, Label, Marker, Values, Levels);

/// A component that points at another entity: its template holds the
/// reference, which resolves when the scene is spawned.
#[derive(Clone, Debug, PartialEq)]
pub struct Link(pub Entity);

#[derive(Clone, Default)]
pub struct LinkTemplate(pub EntityTemplate);

impl Component for Link {
    type Mutability = Mutable;
}
impl FromTemplate for Link {
    type Template = LinkTemplate;
}
impl Template for LinkTemplate {
    type Output = Link;
    fn build(&self, context: &TemplateContext) -> Link {
        Link(self.0.build(context))
    }
}

/// Several entities, given as a list argument.
#[derive(Clone, Debug, PartialEq)]
pub struct Targets(pub Vec<Entity>);

pub struct TargetsTemplate(Vec<EntityTemplate>);

impl Component for Targets {
    type Mutability = Mutable;
}
impl Template for TargetsTemplate {
    type Output = Targets;
    fn build(&self, context: &TemplateContext) -> Targets {
        Targets(self.0.iter().map(|t| t.build(context)).collect())
    }
}

pub fn targets<const N: usize>(list: [EntityTemplate; N]) -> TargetsTemplate {
    TargetsTemplate(list.to_vec())
}

/// What an observer would be: an event name and the entity it watches.
#[derive(Clone, Debug, PartialEq)]
pub struct Observer {
    pub event: &'static str,
    pub target: Entity,
}

pub struct ObserverTemplate {
    event: &'static str,
    target: EntityTemplate,
}

impl Component for Observer {
    type Mutability = Mutable;
}
impl Template for ObserverTemplate {
    type Output = Observer;
    fn build(&self, context: &TemplateContext) -> Observer {
        Observer { event: self.event, target: self.target.build(context) }
    }
}

pub fn on(event: &'static str, target: EntityTemplate) -> ObserverTemplate {
    ObserverTemplate { event, target }
}

/// A template type with a constructor and builder methods, used after `~`.
#[derive(Clone, Debug, Default, PartialEq)]
pub struct Health {
    pub max: u32,
    pub regen: u32,
}

impl Health {
    pub fn new(max: u32) -> Health {
        Health { max, regen: 0 }
    }

    pub fn with_regen(mut self, regen: u32) -> Health {
        self.regen = regen;
        self
    }
}

plain_component!(Health);

/// A scene component: its props decide the scene it stands for, and its
/// fields can be patched after that scene ran.
#[derive(Clone, Debug, Default, PartialEq)]
pub struct Button {
    pub caption: String,
    pub pressed: bool,
}

#[derive(Default)]
pub struct ButtonProps {
    pub width: u32,
    pub caption: String,
}

plain_component!(Button);

impl SceneComponent for Button {
    type Props = ButtonProps;
    fn scene(props: ButtonProps) -> impl Scene {
        SceneFunction(move |context, scene| {
            let button = scene.get_or_insert_from_template::<Button>(context);
            button.caption = props.caption;
            scene.insert_template(Size { w: props.width, h: 1 });
        })
    }
}

/// A scene component written as an enum.
#[derive(Clone, Debug, Default, PartialEq)]
pub enum Enemy {
    #[default]
    Minion,
    Boss {
        hp: u32,
    },
}

#[derive(Default)]
pub struct EnemyProps {
    pub level: u32,
}

plain_component!(Enemy);

impl SceneComponent for Enemy {
    type Props = EnemyProps;
    fn scene(props: EnemyProps) -> impl Scene {
        SceneFunction(move |_, scene| {
            scene.insert_template(Size { w: props.level, h: props.level });
        })
    }
}

/// A scene function.
pub fn crate_scene(width: u32) -> impl Scene {
    SceneFunction(move |_, scene| scene.insert_template(Size { w: width, h: width }))
}

/// A scene function that is given the entities a scene names.
pub fn linked_scene(target: EntityTemplate, others: [EntityTemplate; 2]) -> impl Scene {
    SceneFunction(move |_, scene| {
        scene.insert_template(LinkTemplate(target));
        scene.insert_template(targets(others));
    })
}

pub mod levels {
    use super::*;

    pub fn castle(floors: u32) -> impl Scene {
        SceneFunction(move |_, scene| scene.insert_template(Offset(floors as i32, 0)))
    }
}
