//! `#[derive(Describe)]`: an impl of `Describe` that names the type and its
//! fields, the shape of a typical syn-based derive.

use proc_macro::TokenStream;
use quote::quote;
use syn::{parse_macro_input, Data, DeriveInput, Fields};

#[proc_macro_derive(Describe, attributes(describe))]
pub fn derive_describe(input: TokenStream) -> TokenStream {
    let input = parse_macro_input!(input as DeriveInput);
    let name = &input.ident;
    let (impl_generics, type_generics, where_clause) = input.generics.split_for_impl();
    let fields: Vec<String> = match &input.data {
        Data::Struct(data) => match &data.fields {
            Fields::Named(named) => named
                .named
                .iter()
                .filter_map(|field| field.ident.as_ref().map(|ident| ident.to_string()))
                .collect(),
            Fields::Unnamed(unnamed) => (0..unnamed.unnamed.len()).map(|i| i.to_string()).collect(),
            Fields::Unit => Vec::new(),
        },
        Data::Enum(data) => data.variants.iter().map(|v| v.ident.to_string()).collect(),
        Data::Union(_) => {
            return syn::Error::new_spanned(name, "Describe cannot be derived for a union")
                .to_compile_error()
                .into();
        }
    };
    let type_name = name.to_string();
    quote! {
        impl #impl_generics Describe for #name #type_generics #where_clause {
            fn type_name() -> &'static str {
                #type_name
            }
            fn field_names() -> &'static [&'static str] {
                &[#(#fields),*]
            }
        }
    }
    .into()
}
